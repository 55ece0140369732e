// The CPU a reconnection costs while it waits: a 10 s reconnect time against a
// virtual sensor that has dropped its link for longer.
#include "link/com232.h"
#include "link/events.h"
#include "measure.h"
#include "sim_process.h"
#include "tool_fixture.h"

#include <benchmark/benchmark.h>

namespace {

void BM_ReconnectWait(benchmark::State& state) {
    SimProcess sensor;
    SensorLink& link = ToolLink();
    ConnectToSim(sensor, Link::Tcp);
    SensorOperation operation("RECONNECT BENCH");
    link.ReadFirmwareId();
    link.ReadNameSerial();
    // The sensor is identified and the reconnect time set before the loss handling is armed.
    link.ReconnectSeconds = 10;
    LossResumable resumable(link);
    double cpu = 0;
    for (auto _ : state) {
        // Exchanges run until the first one fails on the dropped link; only Recover's CPU is
        // counted.
        sensor.Command("drop 60");
        Loop().TransferActive = 1;
        while (link.ExchangeWithoutPayload(8, 0) == 1) {
        }
        double cpu0 = CpuSeconds();
        benchmark::DoNotOptimize(link.Recover());
        cpu += CpuSeconds() - cpu0;
        // The sensor is restored and the link reopened for the next iteration.
        sensor.Command("drop 0");
        link.InitTCP_IP();
    }
    state.counters["tool_cpu_s_per_10s_reconnect"] = cpu / double(state.iterations());
    DisconnectTransport();
}
BENCHMARK(BM_ReconnectWait)->UseRealTime()->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv) {
    ToolEnvironment tool(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
