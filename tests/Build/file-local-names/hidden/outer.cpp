// A file-local function at the outermost level, called from code in a namespace.
namespace {

int limit(int value)
{
    return value > 10 ? 10 : value;
}

} // namespace

namespace reader {

int clamped(int value)
{
    return limit(value);
}

} // namespace reader
