#pragma once
// The writer's pass over the deals: Deals walked by ID and DObjs by its index Deal (deal, then
// type), each once; the subjects of the deal being written and their participants are kept as
// stored texts until the deal is written. Parts is read in one pass by ID into memory before the
// deals when it is not too large (a table of tens of thousands of participants is a few MB);
// otherwise each deal reads its participants by ID, once.
#include "export/exporter536.h"
#include "export/working_rows.h"

#include <array>
#include <string>
#include <vector>

namespace dbe {
class Database;
}

struct Exporter536::DealPass {
    static constexpr size_t kDealTexts = 34;     // Dependent .. Summ311
    static constexpr size_t kObjDetails = 21;    // Name .. DealDate
    static constexpr size_t kPartTexts = 8 + 25;  // the organisation's, then the person's

    struct Subject {
        int32_t PartID = 0;
        std::string ObjType;
        std::string TypeKey;  // its first 200 characters, which group subjects
        std::array<std::string, kObjDetails> Details;
    };
    struct Participant {
        int32_t ID = 0;
        bool Found = false;
        int32_t ExpNumber = 0;
        int32_t PersonType = 0;
        std::string ImpNumber;
        std::array<std::string, kPartTexts> Texts;
    };

    explicit DealPass(dbe::Database& aDb);

    // The next deal with its subjects; false after the last.
    bool NextDeal();
    // The participant of that ID, read once for the deal (Found false when Parts has none).
    const Participant& ParticipantOf(int32_t aId);

    workrows::Walk Deals;
    workrows::Walk Objs;
    workrows::ById Parts;

    // The current deal.
    int32_t DealID = 0;
    int32_t ExpNumber = 0;
    int64_t RowId = 0;
    std::array<std::string, kDealTexts> Deal;
    std::vector<Subject> Subjects;  // the first SubjectCount are the deal's
    size_t SubjectCount = 0;
    std::vector<Participant> Participants;  // the first ParticipantCount were read for the deal
    size_t ParticipantCount = 0;

private:
    // A participant of Parts held in memory: its kind, number, and its number as entered and
    // texts, each behind its length.
    struct HeldPart {
        bool Present = false;
        int32_t PersonType = 0;
        int32_t ExpNumber = 0;
        std::string Texts;
    };
    static constexpr int64_t kHoldPartsUpTo = 32768;
    void HoldParts(dbe::Database& aDb);

    bool m_partsHeld = false;
    std::vector<HeldPart> m_heldParts;  // by ID - 1
    bool m_objPending = false;  // the walk of DObjs stands on a subject not taken yet
    bool m_objsDone = false;
};
