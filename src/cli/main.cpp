// kandelo4-qvx-cli: the command-line companion of the tool.
#include "cli/cli.h"

#include "link/events.h"
#include "report/document.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(CliUsage, stdout);
            return ExitOk;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("kandelo4-qvx-cli %s (KANDELO4 QVX Scope V1.1)\n", K4_VERSION);
            return ExitOk;
        }
    }
    CliOptions options;
    std::string reason;
    if (!ParseCliArgs(argc, argv, &options, &reason)) {
        std::fprintf(stderr, "kandelo4-qvx-cli: %s (see --help)\n", reason.c_str());
        return ExitUsage;
    }
    // Only a report paints pages, which takes Qt Gui; the rest needs no display.
    if (options.command == "report")
        InitReportRunTime(argc, argv);
    InitCommandLineRunTime(argc, argv);
    if (options.command == "publish")
        return RunPublish(options);
    return RunCliCommand(options);
}
