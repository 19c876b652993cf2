// File-local names in a namespace of their own; braces and names in comments and strings count
// for nothing: static int scaled(int) { /* } */
#include <string>

namespace first {
namespace {

const char *const kLabel = "static int scaled(int) { }";

int scaled(int value)
{
    return value * 3;
}

} // namespace

int run()
{
    return scaled(2) + int(std::string(kLabel).size());
}

} // namespace first
