/*
 * Passes the arguments, program name included, and the standard streams to tool::main.
 */
#include "tool/tool.h"
#include <iostream>

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    tool::Io io{std::cin, std::cout, std::cerr};
    return tool::main(std::vector<std::string>(argv, argv + argc), io);
}
