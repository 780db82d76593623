#pragma once

// One run of the analysis, as the window hands it to a worker thread: the line's text and the
// chosen mode in, what the panes show or the error's message out. The line holds coefficients or
// a formula (stability/formula.h decides which); what the formula holds settles the mode where it
// can: a variable z is a discrete system, parameters are the parameter analyses, and only a
// formula in p without them is read either as a characteristic polynomial or as an open loop W(p)
// as the user chose. The figures are built here too, since sampling a locus or a hodograph takes
// time. Nothing here touches a widget, and the cores keep no state between calls, so runs may
// overlap.

#include "figures/core/figure.h"
#include "stability/analysis.h"
#include "stability/bode.h"
#include "stability/discrete.h"
#include "stability/dpartition.h"
#include "stability/formula.h"
#include "stability/locus.h"
#include "stability/margins.h"
#include "stability/nyquist.h"
#include "stability/range.h"

#include <QString>

#include <memory>
#include <optional>
#include <string>

namespace lab {

enum class Mode { Polynomial, Parameter, Transfer, Discrete };

// One parameter: the stable range, and, where the polynomial is linear in the parameter, its
// root locus and D-partition.
struct ParameterResult {
    std::string formula; // as typed
    stability::RangeResult range;
    std::string characteristicText; // "p^3 + 6p^2 + 8p + K"
    std::string closedLoopNote;
    std::optional<stability::LocusResult> locus;
    std::optional<stability::OneParameterPartition> partition;
    std::string notLinear; // why there is no locus and no D-partition
    figures::Figure locusFigure, partitionFigure;
};

// Two parameters: the D-partition of their plane.
struct RegionResult {
    std::string formula;
    std::string characteristicText;
    std::string closedLoopNote;
    stability::TwoParameterPartition partition;
    figures::Figure figure;
};

struct TransferResult {
    stability::TransferFunction w;
    stability::NyquistResult nyquist;
    stability::MarginsResult margins;
    stability::BodeResult bode;
    figures::Figure nyquistFigure, bodeFigure, asymptoticFigure;
};

struct DiscreteResult {
    stability::Polynomial polynomial;
    stability::DiscreteAnalysis analysis;
    std::string closedLoopNote;
    figures::Figure rootsFigure, hodographFigure;
};

struct AnalysisOutcome {
    QString text;  // the line as it was read
    QString delay; // the delay field, transfer mode only
    Mode mode = Mode::Polynomial;
    // Mode::Polynomial.
    std::optional<stability::Polynomial> polynomial;
    std::optional<stability::Analysis> analysis;
    std::string closedLoopNote; // an open loop typed as the characteristic's formula
    // The other modes, one of them set.
    std::shared_ptr<const ParameterResult> parameter;
    std::shared_ptr<const RegionResult> region;
    std::shared_ptr<const TransferResult> transfer;
    std::shared_ptr<const DiscreteResult> discrete;
    std::string error; // what a ParseError or TooLargeError said; empty on success

    bool ok() const { return error.empty(); }
};

// Analyses the line in the mode its content calls for, `requested` where it may be read either
// way; `delay` is τ of a transfer function (empty: none).
AnalysisOutcome analyseText(const QString &text, Mode requested = Mode::Polynomial,
                            const QString &delay = QString());

// The roots of a discrete system in the z plane, the unit circle drawn.
figures::Figure zRootsFigure(const stability::Polynomial &p, const stability::DiscreteAnalysis &a);

} // namespace lab
