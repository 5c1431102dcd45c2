#pragma once
// Compresses page contents on a worker thread while the next pages are laid out, and hands them
// back in the order they came. At most a few pages wait at any time, so memory stays flat.
#include "printing/pdf/ui/pdf_deflate.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

class PdfCompressQueue {
public:
    // aLevel: zlib's level.
    explicit PdfCompressQueue(int aLevel);
    ~PdfCompressQueue();
    PdfCompressQueue(const PdfCompressQueue&) = delete;
    PdfCompressQueue& operator=(const PdfCompressQueue&) = delete;

    // Queues aData (taken over; aData is left empty) under aTag; waits while too many are queued.
    void Push(std::string& rData, int aTag);
    // Calls aTake(tag, compressed data) for the finished ones at the front, in order; with aAll it
    // waits for every one queued.
    void Take(const std::function<void(int aTag, std::string_view aData)>& aTake, bool aAll);

private:
    struct Job {
        int tag = 0;
        std::string data;
        std::string zipped;
        bool done = false;
    };
    void Work();

    PdfDeflater m_deflater;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Job> m_jobs;
    size_t m_next = 0;  // the first job not yet taken by the worker
    bool m_stop = false;
    std::thread m_worker;
};
