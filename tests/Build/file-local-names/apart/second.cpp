// The same names in another namespace: neither's code can reach the other's.
namespace second {
namespace {

const char kLabel[] = R"(namespace { int scaled(double) { } })";

double scaled(double value)
{
    return value / 2;
}

struct Counter {
    static int scaled(int value) { return value; }
};

} // namespace

double run()
{
    return scaled(1.0) + Counter::scaled(1) + sizeof(kLabel);
}

} // namespace second
