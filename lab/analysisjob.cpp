#include "lab/analysisjob.h"

#include <QRegularExpression>

namespace lab {

AnalysisOutcome analyseText(const QString &text) {
    AnalysisOutcome out;
    out.text = text;
    std::vector<std::string> words;
    for (const QString &w :
         text.split(QRegularExpression(QStringLiteral("[\\s;]+")), Qt::SkipEmptyParts))
        words.push_back(w.toStdString());
    try {
        stability::Polynomial p = stability::ParsePolynomial(words);
        out.analysis = stability::Analyze(p);
        out.polynomial = std::move(p);
    } catch (const std::exception &e) {
        out.polynomial.reset();
        out.analysis.reset();
        out.error = e.what();
    }
    return out;
}

} // namespace lab
