// A function in an anonymous namespace and a constant, both file-local.
namespace {

constexpr int kLimit = 3;

int scaled(int value)
{
    return value * kLimit;
}

} // namespace

int first()
{
    return scaled(2);
}
