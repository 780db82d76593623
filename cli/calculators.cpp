#include "cli/calculators.h"

#include "calc/core/criteria.h"
#include "calc/core/numbertext.h"
#include "platform/core/fpu.h"
#include "vish/core/vishmath.h"
#include "vish/core/vishtext.h"

namespace cli {
namespace {

using platform::Number;

// A field that only holds its text: the write-back has nobody to show it to.
class TextField : public calc::CoefficientField {
public:
    explicit TextField(std::string text)
        : m_text(std::move(text)) {}
    std::string text() const override { return m_text; }
    void setText(const std::string &text) override { m_text = text; }

private:
    std::string m_text;
};

// Reads the texts one after another, as the windows read their fields, so the first unreadable
// one is the one reported.
std::vector<Number> readAll(const std::vector<std::string> &texts) {
    std::vector<Number> values;
    values.reserve(texts.size());
    for (const std::string &text : texts) {
        TextField field(text);
        values.push_back(calc::ReadCoefficient(field));
    }
    return values;
}

std::string gurv3(const std::vector<std::string> &texts) {
    const auto a = readAll(texts);
    return calc::Gurv3Result(a[0], a[1], a[2], a[3]);
}

std::string gurv4(const std::vector<std::string> &texts) {
    const auto a = readAll(texts);
    return calc::Gurv4Result(a[0], a[1], a[2], a[3], a[4]);
}

std::string gurv5(const std::vector<std::string> &texts) {
    const auto a = readAll(texts);
    return calc::Gurv5Result(a[0], a[1], a[2], a[3], a[4], a[5]);
}

std::string korni2(const std::vector<std::string> &texts) {
    const auto a = readAll(texts);
    return calc::Korni2Result(a[0], a[1], a[2]);
}

std::string vyshnegradsky(const std::vector<std::string> &texts) {
    const auto a = readAll(texts);
    Number A = 0;
    Number B = 0;
    vish::ComputeAB(a[0], a[1], a[2], a[3], A, B);
    // The window also hands (A, B) to the diagram as doubles; that conversion can fail on its own.
    platform::fp::toDouble(A);
    platform::fp::toDouble(B);
    return vish::ResultLine(A, B, &calc::FormatGeneral);
}

} // namespace

const std::vector<Calculator> &calculators() {
    static const std::vector<Calculator> all = {
        {"g3", "А0 А1 А2 А3", 4, &gurv3},           {"g4", "А0 А1 А2 А3 А4", 5, &gurv4},
        {"g5", "А0 А1 А2 А3 А4 А5", 6, &gurv5},     {"k2", "А0 А1 А2", 3, &korni2},
        {"vish", "А0 А1 А2 А3", 4, &vyshnegradsky},
    };
    return all;
}

const Calculator *findCalculator(std::string_view name) {
    for (const Calculator &c : calculators())
        if (name == c.name)
            return &c;
    return nullptr;
}

std::string CalculatorResult(const Calculator &calc, const std::vector<std::string> &texts) {
    if (static_cast<int>(texts.size()) != calc.fields)
        throw platform::Error(std::string(calc.name) + ": wrong number of field texts");
    return calc.compute(texts);
}

} // namespace cli
