#pragma once

// A small cpp-httplib server on 127.0.0.1 (a free port) whose answers each test scripts, and
// which records every request it gets, raw bodies included (multipart bodies are kept unparsed
// so that their bytes can be compared).

#include <httplib.h>

#include <QByteArray>
#include <QString>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

struct RecordedRequest
{
    std::string method;
    std::string path;
    std::string contentType;
    std::string body;
    httplib::Headers headers;

    std::string header(const std::string &name) const
    {
        auto found = headers.find(name);
        return found == headers.end() ? std::string() : found->second;
    }
};

class TestServer
{
public:
    TestServer();
    ~TestServer();

    // Register the routes first, then start.
    httplib::Server &routes() { return m_server; }
    bool start();
    void stop();

    QString url(const QString &path) const;
    // A request is recorded just after its answer went out, so a client may see the answer
    // first: wait (bounded) until this many are recorded, then read them.
    bool waitForRequests(size_t count);
    std::vector<RecordedRequest> requests();
    int countOf(const std::string &path);

private:
    httplib::Server m_server;
    std::thread m_thread;
    int m_port = 0;
    std::mutex m_mutex;
    std::vector<RecordedRequest> m_requests;
};

// gzip form of data (zlib with the gzip wrapper), for answers sent with Content-Encoding: gzip.
std::string gzipped(const std::string &data);
// gzip form of size zero bytes, built piece by piece: a small answer that inflates enormously.
std::string gzippedZeros(size_t size);
