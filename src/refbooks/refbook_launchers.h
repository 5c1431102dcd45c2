#pragma once
// The launchers of the reference-book lists and of the deal entry: the main window's commands, the
// row editor's "Выбрать" buttons and the deal entry's grid buttons open the forms through these.
// Each takes a new form from the form registry, shows it modally with the default arrow pointer,
// puts the pointer back, lets pending events run once (without user input) and returns the form's
// result. A form not registered gives no pick (the deal entry: cancelled). Errors pass up with the
// call trace.
//
// Before a list opens, a database that an earlier use left unopened is tried again (the folder
// question again, as for the deal entry). A list that still finds none fails while it loads with a
// message saying how to get one; the error passes up to the command or button, which reports it.
#include "shared/forms/form_registry.h"

#include <QString>

#include <optional>

namespace mxDictsHeap {

// The subject list; the picked subject (6 values, DHObjs order) or nothing.
std::optional<PickArray> DoFormDHObjs(bool aPick);
// The territorial parameters list; the picked record (10 values, DH070100 order) or nothing.
std::optional<PickArray> DoFormDH070100(bool aPick);
// The participants list with its pages chosen by aKind ("Lp", "Np", else both); "ЮЛ" + 8 values,
// "ФЛ" + 25 values, or nothing.
std::optional<PickArray> DoFormDHParts(const QString& aKind = QString(), bool aPick = false);

struct Master0Result {
    enum class Outcome { NoDatabase, Cancelled, Entered };
    Outcome outcome = Outcome::Cancelled;
    DealEntry deal;  // when Entered
};

// The deal entry, after making sure the reference-book database is open (HDB().Initialize(), which
// asks for the folder again while none is open); NoDatabase shows nothing. The entered deal goes to
// aStore while the form still shows; Entered once it is stored.
Master0Result DoMaster0(const FormStore<DealEntry>& aStore);

}  // namespace mxDictsHeap
