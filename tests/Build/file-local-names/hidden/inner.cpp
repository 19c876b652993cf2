// A file-local function of the same name inside that namespace: compiled first in one file, it
// hides the outer one from the other file's code, which then calls it instead.
namespace reader {
namespace {

double limit(double value)
{
    return value < 0 ? 0 : value;
}

} // namespace

double positive(double value)
{
    return limit(value);
}

} // namespace reader
