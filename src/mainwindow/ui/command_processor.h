#pragma once
// The processor of one main-window command, its events wired to the window's handlers; fProcessor
// names it while it lives, and it is released when the command ends, also after an error. The
// command sets its Table.
#include "mainwindow/ui/table_editor_frm.h"
#include "processing/data_processor.h"

class CommandProcessor {
public:
    explicit CommandProcessor(TableEditorFrm& rWindow) : m_window(rWindow) {
        TableEditorFrm* w = &rWindow;
        DataProcessor* p = &m_processor;
        QObject::connect(p, &DataProcessor::OnProgressStart, w, [w](const QString& t) { w->OnProgressStart(t); });
        QObject::connect(p, &DataProcessor::OnProgressChange, w, [w](double r) { w->OnProgressChange(r); });
        QObject::connect(p, &DataProcessor::OnProgressStop, w, [w] { w->OnProgressStop(); });
        QObject::connect(p, &DataProcessor::OnProgressText, w, [w](const QString& t) { w->OnProgressText(t); });
        QObject::connect(p, &DataProcessor::OnExportLog, w,
                         [w](int32_t k, const QString& m) { w->fProcessor_OnExportLog(k, m); });
        QObject::connect(p, &DataProcessor::OnSetExportFolder, w,
                         [w](const QString& f) { w->fProcessor_OnSetExportFolder(f); });
        QObject::connect(p, &DataProcessor::OnAddExportedFile, w,
                         [w](const QString& f) { w->fProcessor_OnAddExportedFile(f); });
        QObject::connect(p, &DataProcessor::OnRefresh, w, [w] { w->fProcessor_OnRefresh(); });
        QObject::connect(p, &DataProcessor::OnErrorsChanged, w, [w] { w->fProcessor_OnErrorsChanged(); });
        m_window.fProcessor = p;
    }
    ~CommandProcessor() { m_window.fProcessor = nullptr; }
    CommandProcessor(const CommandProcessor&) = delete;
    CommandProcessor& operator=(const CommandProcessor&) = delete;

    DataProcessor& operator*() { return m_processor; }
    DataProcessor* operator->() { return &m_processor; }

private:
    TableEditorFrm& m_window;
    DataProcessor m_processor;
};
