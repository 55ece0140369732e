// Exchange speed and the CPU cost of waiting: the tool's side of order 8
// against a local peer that answers at once, and a 3 s wait for a silent one.
#include "link/com232.h"
#include "scripted_peer.h"
#include "tool_fixture.h"

#include <benchmark/benchmark.h>
#include <ctime>

namespace {

// Counts only the calling thread's CPU, so time spent on other threads of this process stays out
// of the tool's figure.
double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

std::vector<uint8_t> DataFramePayload() {
    return std::vector<uint8_t>(42, 0x11);
}

// The kind, host and port are set on the shared tool link before InitTCP_IP opens it.
void ConnectTcp(int port) {
    SensorLink& link = ToolLink();
    link.ConnectionKind = 1;
    link.ServerName = "127.0.0.1";
    link.ServerPort = port;
    link.InitTCP_IP();
}

void ConnectPty(const ScriptedPeer& peer) {
    SensorLink& link = ToolLink();
    link.ConnectionKind = 0;
    // The port number is the peer's slave number plus 300, so slave 4 gives 304.
    link.ComPort = uint16_t(300 + peer.slaveNumber());
    link.BaudIndex = 7;
    link.InitRS232();
}

// Each iteration fills an order 8 request with zero arguments and counts a failure whenever
// DataExchange does not return 1; the CPU is taken once over the whole loop and divided by the
// iteration count.
void RunExchanges(benchmark::State& state) {
    SensorOperation operation("EXCHANGE BENCH");
    SensorLink& link = ToolLink();
    double cpu0 = ThreadCpuSeconds();
    int64_t failures = 0;
    for (auto _ : state) {
        link.FillTxBuf(8, 0, 0);
        if (link.DataExchange(8) != 1)
            ++failures;
    }
    double cpu = ThreadCpuSeconds() - cpu0;
    // kIsRate divides the iteration count by the elapsed time; with UseRealTime that time is wall
    // time.
    state.counters["exchanges_per_s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["tool_cpu_s_per_exchange"] = cpu / double(state.iterations());
    state.counters["failures"] = double(failures);
}

void BM_ExchangeTcp(benchmark::State& state) {
    ScriptedPeer peer = ScriptedPeer::Tcp();
    peer.Script({{ResponseFrame(1, 0, DataFramePayload())}}, true);
    ConnectTcp(peer.port());
    RunExchanges(state);
    peer.Stop();
    DisconnectTransport();
}
BENCHMARK(BM_ExchangeTcp)->UseRealTime()->MinTime(2.0);

void BM_ExchangePty(benchmark::State& state) {
    ScriptedPeer peer = ScriptedPeer::Pty();
    peer.Script({{ResponseFrame(1, 0, DataFramePayload())}}, true);
    ConnectPty(peer);
    RunExchanges(state);
    peer.Stop();
    DisconnectTransport();
}
BENCHMARK(BM_ExchangePty)->UseRealTime()->MinTime(2.0);

// One exchange with a peer that never answers: the 3 s header time-out.
void BM_SilentPeerWait(benchmark::State& state) {
    SensorLink& link = ToolLink();
    ScriptedPeer peer = ScriptedPeer::Tcp();
    // With an empty script the peer never replies, so each DataExchange runs out its time-out and
    // its result is not checked.
    peer.Script({{}}, true);
    ConnectTcp(peer.port());
    SensorOperation operation("SILENT PEER");
    double cpu0 = ThreadCpuSeconds();
    for (auto _ : state) {
        link.FillTxBuf(8, 0, 0);
        link.DataExchange(8);
    }
    state.counters["tool_cpu_s_per_3s_wait"] =
        (ThreadCpuSeconds() - cpu0) / double(state.iterations());
    peer.Stop();
    DisconnectTransport();
}
// The iteration count is fixed at two because each one lasts a whole time-out.
BENCHMARK(BM_SilentPeerWait)->UseRealTime()->Iterations(2)->Unit(benchmark::kSecond);

} // namespace

// The tool environment is built before the benchmark library takes its arguments and lives until
// every benchmark has run.
int main(int argc, char** argv) {
    ToolEnvironment tool(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
