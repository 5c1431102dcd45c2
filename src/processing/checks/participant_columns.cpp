// The participant of a row: an organisation (columns 59-66) or a natural person (columns 67-91).
#include "processing/data_processor.h"

#include "shared/program_error.h"

namespace {

// The first filled of these decides; organisation columns win when both kinds are filled.
struct KindColumn {
    int32_t col;
    int32_t kind;
};
constexpr KindColumn kKindColumns[] = {{61, 2}, {62, 2}, {69, 1}, {70, 1}, {71, 1}};

}  // namespace

int32_t DataProcessor::RecognizePartPersonType() {
    VM_PROC_BEGIN
    for (const KindColumn& k : kKindColumns)
        if (!GetCell(k.col).isEmpty()) return k.kind;
    return 0;
    VM_PROC_END(QStringLiteral("DataProcessor"), QStringLiteral("RecognizePartPersonType"))
}

void DataProcessor::CheckParticipantColumns() {}
