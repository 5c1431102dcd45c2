#pragma once
// A sum of cell numbers held exactly in little room while a bulk pass runs: units of 10^-scale in
// 64 bits while they fit (amounts and quantities nearly always do), an ExactDecimal beyond.
#include "processing/exact_decimal.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class RunningSum {
public:
    // "-?D+([.,]D+)?" read exactly when its digits fit 64 bits; false (the sum unchanged) otherwise.
    bool ReadPlain(std::string_view aText);
    // Any number; in the small form when its digits fit.
    void Set(const ExactDecimal& aNumber);
    void Add(const RunningSum& aOther);
    // The text ExactDecimal::ToText gives for the same number.
    std::string ToText() const;

private:
    ExactDecimal Exact() const;

    int64_t m_units = 0;
    int32_t m_scale = 0;
    std::unique_ptr<ExactDecimal> m_exact;  // set: the sum, the units unused
};
