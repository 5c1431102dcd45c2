/*
 * Opens each reference-book list, and the deal entry, as a modal form taken from the registry and
 * hands back its result. RunList serves the three lists; DoMaster0 serves the deal entry after the
 * database check. The arrow pointer and the form live in an inner block, so both are gone before
 * pending events run.
 */
#include "refbooks/refbook_launchers.h"

#include "refbooks/dicts_heap.h"
#include "shared/busy_pointer.h"
#include "shared/program_error.h"

#include <QCoreApplication>

namespace mxDictsHeap {

namespace {

const QString kRefbookLaunchersModule = QStringLiteral("mxDictsHeap");

void LetPendingEventsRun() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

// A list with no database open fails while it loads, and the caller reports it.
std::optional<PickArray> RunList(const FormRegistry::Factory<IListForm>& aSlot, const QString* aKind, bool aPick) {
    // The open is retried before the form exists, so the list loads with whatever database this
    // leaves.
    HDBTryingAgain();
    std::optional<PickArray> result;
    {
        const BusyPointer arrow(BusyPointer::kArrow);
        std::unique_ptr<IListForm> form = FormRegistry::Create(aSlot);
        if (!form) return result;
        if (aKind) form->SetMode(*aKind);
        form->SetPick(aPick);
        form->ShowModal();
        // The result is taken while the form still exists, since the form is destroyed when the
        // block ends.
        result = form->Result();
    }
    LetPendingEventsRun();
    return result;
}

}  // namespace

std::optional<PickArray> DoFormDHObjs(bool aPick) {
    VM_PROC_BEGIN
    return RunList(FormRegistry::Instance().subjectList, nullptr, aPick);
    VM_PROC_END(kRefbookLaunchersModule, QStringLiteral("DoFormDHObjs"))
}

std::optional<PickArray> DoFormDH070100(bool aPick) {
    VM_PROC_BEGIN
    return RunList(FormRegistry::Instance().territorialList, nullptr, aPick);
    VM_PROC_END(kRefbookLaunchersModule, QStringLiteral("DoFormDH070100"))
}

std::optional<PickArray> DoFormDHParts(const QString& aKind, bool aPick) {
    VM_PROC_BEGIN
    return RunList(FormRegistry::Instance().participantsList, &aKind, aPick);
    VM_PROC_END(kRefbookLaunchersModule, QStringLiteral("DoFormDHParts"))
}

Master0Result DoMaster0(const FormStore<DealEntry>& aStore) {
    VM_PROC_BEGIN
    Master0Result r;
    VM_STEP(100);
    // A database that still cannot be opened returns NoDatabase before any form is made or the
    // pointer changes.
    if (!HDB().Initialize()) {
        r.outcome = Master0Result::Outcome::NoDatabase;
        return r;
    }
    VM_STEP(110);
    {
        const BusyPointer arrow(BusyPointer::kArrow);
        std::unique_ptr<IDealEntryForm> form = FormRegistry::Create(FormRegistry::Instance().dealEntry);
        // A form that is not registered leaves the default outcome, Cancelled.
        if (!form) return r;
        form->ShowModal(aStore);
        if (std::optional<DealEntry> deal = form->Result()) {
            r.outcome = Master0Result::Outcome::Entered;
            r.deal = std::move(*deal);
        }
    }
    LetPendingEventsRun();
    return r;
    VM_PROC_END(kRefbookLaunchersModule, QStringLiteral("DoMaster0"))
}

}  // namespace mxDictsHeap
