#include "data/document/deal_codes.h"

#include <QHash>
#include <QStringList>

namespace mxBigData {

namespace {

// One row of the side-to-name table. Both fields are ASCII codes, so fromLatin1 reads them.
struct SideRow {
    const char* sideCode;
    const char* nameCodes;  // allowed name codes, ascending, joined by ", "
};

// One row per deal-side code "001".."052", ascending.
const SideRow kSideToNames[] = {
    {"001", "001"},
    {"002", "001, 003"},
    {"003", "002"},
    {"004", "002"},
    {"005", "003"},
    {"006", "004"},
    {"007", "004, 005, 024"},
    {"008", "005"},
    {"009", "006"},
    {"010", "006"},
    {"011", "007, 019"},
    {"012", "007, 010, 019, 021"},
    {"013", "008"},
    {"014", "008"},
    {"015", "009"},
    {"016", "009"},
    {"017", "010"},
    {"018", "011"},
    {"019", "011, 014"},
    {"020", "012"},
    {"021", "012"},
    {"022", "012, 029"},
    {"023", "013"},
    {"024", "013"},
    {"025", "014"},
    {"026", "015"},
    {"027", "015"},
    {"028", "016"},
    {"029", "016, 027"},
    {"030", "017"},
    {"031", "018"},
    {"032", "018"},
    {"033", "020"},
    {"034", "020"},
    {"035", "021"},
    {"036", "022"},
    {"037", "022"},
    {"038", "023"},
    {"039", "023"},
    {"040", "024"},
    {"041", "025"},
    {"042", "025"},
    {"043", "026"},
    {"044", "026"},
    {"045", "027"},
    {"046", "028"},
    {"047", "028, 030"},
    {"048", "029"},
    {"049", "030"},
    {"050", "031"},
    {"051", "031"},
    {"052", "032"},
};

// One separator both splits the table's lists and joins the lists that are returned, so the output
// looks like the table, e.g. "004, 005, 024".
const QString kListSeparator = QStringLiteral(", ");

// sidesByName is built from namesBySide and holds the same pairs seen from the name code's side.
struct DealCodeTable {
    QHash<QString, QStringList> namesBySide;
    QHash<QString, QStringList> sidesByName;  // side codes ascending
};

// A function-local static, built on the first call and then reused.
const DealCodeTable& Table() {
    static const DealCodeTable table = [] {
        DealCodeTable t;
        for (const SideRow& row : kSideToNames) {
            const QString side = QString::fromLatin1(row.sideCode);
            const QStringList names = QString::fromLatin1(row.nameCodes).split(kListSeparator);
            t.namesBySide.insert(side, names);
            // The rows are read in ascending side order, so each reverse list comes out ascending
            // too: name "012" collects "020", "021", "022".
            for (const QString& name : names) t.sidesByName[name].append(side);
        }
        return t;
    }();
    return table;
}

}  // namespace

bool IsDealSideCodeMatchesToNameCode(const QString& aSideCode, const QString& aNameCode, bool aBuildTexts,
                                     QString& rMessage, QString& rAllowedNameCodes, QString& rAllowedSideCodes) {
    const DealCodeTable& t = Table();
    // An exact string lookup with no trimming or padding, so "7" or " 007" is an unknown side code
    // and not a refused pair.
    const auto side = t.namesBySide.constFind(aSideCode);
    if (side == t.namesBySide.constEnd()) {
        if (aBuildTexts) {
            rMessage = QStringLiteral("Код стороны сделки (\"") + aSideCode + QStringLiteral("\") не известен программе");
            rAllowedNameCodes.clear();
            rAllowedSideCodes.clear();
        }
        return false;
    }
    // For example, side "007" allows names "004", "005" and "024".
    if (side->contains(aNameCode)) return true;
    if (!aBuildTexts) return false;
    rMessage = QStringLiteral("Для указанного кода наименования сделки (\"") + aNameCode +
               QStringLiteral("\") недопустимо указание данного кода стороны сделки (\"") + aSideCode +
               QStringLiteral("\")");
    rAllowedNameCodes = side->join(kListSeparator);
    // value() gives an empty list for a name code that no row mentions, so rAllowedSideCodes then
    // becomes the empty text. With side "007" and name "012", this gives "004, 005, 024" and "020,
    // 021, 022".
    rAllowedSideCodes = t.sidesByName.value(aNameCode).join(kListSeparator);
    return false;
}

}  // namespace mxBigData
