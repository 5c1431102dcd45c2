#include "printing/pdf/ui/pdf_compress_queue.h"

namespace {

// Pages in the queue at most: enough to keep the worker busy, few enough to keep memory flat.
constexpr size_t kQueued = 8;

}  // namespace

PdfCompressQueue::PdfCompressQueue(int aLevel) : m_deflater(aLevel), m_worker([this] { Work(); }) {}

PdfCompressQueue::~PdfCompressQueue() {
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    m_worker.join();
}

void PdfCompressQueue::Push(std::string& rData, int aTag) {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_jobs.size() - m_next < kQueued; });
    m_jobs.push_back(Job{aTag, std::move(rData), std::string(), false});
    rData = std::string();
    lock.unlock();
    m_changed.notify_all();
}

void PdfCompressQueue::Take(const std::function<void(int, std::string_view)>& aTake, bool aAll) {
    for (;;) {
        std::unique_lock lock(m_mutex);
        if (aAll) m_changed.wait(lock, [this] { return m_jobs.empty() || m_jobs.front().done; });
        if (m_jobs.empty() || !m_jobs.front().done) return;
        Job job = std::move(m_jobs.front());
        m_jobs.pop_front();
        --m_next;
        lock.unlock();
        m_changed.notify_all();
        aTake(job.tag, job.zipped);
    }
}

void PdfCompressQueue::Work() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_stop || m_next < m_jobs.size(); });
        if (m_stop) return;
        // The job stays where it is: the deque moves no element on push_back or pop_front.
        Job& job = m_jobs[m_next];
        lock.unlock();
        const std::string_view zipped = m_deflater.Compress(job.data);
        std::string out(zipped);
        std::string().swap(job.data);
        lock.lock();
        job.zipped = std::move(out);
        job.done = true;
        ++m_next;
        m_changed.notify_all();
    }
}
