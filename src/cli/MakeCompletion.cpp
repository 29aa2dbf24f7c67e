// Writes hexloom-format's bash completion, made from its table of options, to the
// file named: run by the build, so that the completion knows every option.
#include "OptionTable.h"

#include <cstdio>

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fputs("usage: hexloom-format-completion FILE\n", stderr);
        return 2;
    }
    std::FILE *file = std::fopen(argv[1], "w");
    if (!file)
        return 1;
    const std::string text = cli::bashCompletion();
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    return std::fclose(file) == 0 && written ? 0 : 1;
}
