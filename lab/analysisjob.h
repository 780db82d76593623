#pragma once

// One run of the analysis, as the window hands it to a worker thread: the line's text in, the
// polynomial and its analysis or the error's message out. Nothing here touches a widget, and
// stability::Analyze keeps no state between calls, so runs may overlap.

#include "stability/analysis.h"

#include <QString>

#include <optional>
#include <string>

namespace lab {

struct AnalysisOutcome {
    QString text; // the coefficient line as it was read
    std::optional<stability::Polynomial> polynomial;
    std::optional<stability::Analysis> analysis;
    std::string error; // what a ParseError or TooLargeError said; empty on success
};

// Reads the coefficients (blanks or semicolons between them) and analyses them.
AnalysisOutcome analyseText(const QString &text);

} // namespace lab
