// Runs a shell command in a folder and keeps what it writes on standard output.
#pragma once

#include <cstdio>
#include <string>

#include <sys/wait.h>

struct ShellOutput {
    int status;
    std::string output;
};

inline ShellOutput runShell(const std::string &folder, const std::string &command) {
    std::FILE *pipe = popen(("cd '" + folder + "' && " + command).c_str(), "r");
    if (!pipe)
        return {-1, {}};
    std::string output;
    char buffer[65536];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        output.append(buffer, got);
    const int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}
