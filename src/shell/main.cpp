/*
 * Handles --help and --version before any window exists and hands every other command line to
 * WinMain. Each argument is checked in turn, so the first of these two flags found anywhere on the
 * line decides.
 */
#include "shell/shell.h"

#include <cstdio>
#include <cstring>

namespace {

const char Usage[] =
    "Usage: kandelo4-qvx-scope [--help] [--version] [--set-password]\n"
    "Operator console for the KANDELO4 QVX true-colour sensor over RS-232 or TCP/IP.\n"
    "\n"
    "Settings: PanelSettings.cfg beside the program when its folder is writable (a portable\n"
    "copy), otherwise in the user's configuration folder: $XDG_CONFIG_HOME/kandelo4-qvx-scope/\n"
    "(usually ~/.config/kandelo4-qvx-scope/PanelSettings.cfg).\n"
    "--set-password reads a new password of the offset page from standard input and keeps\n"
    "only its salted hash in that file.\n"
    "The command-line companion kandelo4-qvx-cli does the sensor jobs without a window;\n"
    "kandelo4-qvx-sim is the virtual sensor.\n";

} // namespace

int main(int argc, char** argv) {
    // --set-password passes through to WinMain, which accepts it only as the sole argument.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(Usage, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("kandelo4-qvx-scope %s (KANDELO4 QVX Scope V1.1)\n", K4_VERSION);
            return 0;
        }
    }
    return WinMain(argc, argv);
}
