#pragma once
// The processor of one main-window command, its events wired to the window's handlers; fProcessor
// names it while it lives, and it is released when the command ends, also after an error. The
// command sets its Table.
#include "mainwindow/ui/table_editor_frm.h"
#include "processing/data_processor.h"

class CommandProcessor {
public:
    explicit CommandProcessor(TableEditorFrm& rWindow) : m_window(rWindow) {
        DataProcessor* p = &m_processor;
        rWindow.AttachProcessor(p);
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
