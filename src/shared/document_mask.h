#pragma once
// A process mask that takes its owner's writing (umask 0277, 0777). The program's own files get their
// bits explicitly and work under any mask, but every document the user saves takes the mask's bits,
// so such a mask is told once, at the start, as the mask.
#include <QString>

namespace mxDocumentMask {

// The warning for the documents the process makes: what bits a new one gets in aFolder (the system
// tells them: NewDocumentBits) and what that means; empty when their owner may write them, or when
// nothing can be made in aFolder to see.
QString Warning(const QString& aFolder);

// The box's title.
QString WarningTitle();

}  // namespace mxDocumentMask
