#pragma once
// A stand-in for the SMS service on 127.0.0.1, started by a test: accounts with their passwords
// and message counts, answers forced for the next requests (a body, an HTTP error, silence, a
// hang-up), and the raw bytes of every request it received.

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QString>
#include <atomic>
#include <deque>
#include <functional>
#include <thread>
#include <vector>

class QTcpServer;
class QTcpSocket;

class FakeSms : public QObject {
    Q_OBJECT
public:
    FakeSms();
    ~FakeSms() override;

    QString base() const;  // "http://127.0.0.1:<port>"

    void addAccount(const QString& id, const QString& password, qint64 count);
    qint64 count(const QString& id) const { return accounts_.value(id).count; }

    // What the next requests get instead of the service's own answer, in order.
    struct Reply {
        int status = 200;
        QByteArray body;
        bool silent = false;    // never answers: the client must give up by itself
        bool hangUp = false;    // closes the connection without answering
        bool keepOpen = false;  // answers and keeps the connection for a next request
    };
    static Reply hangUp() { return {200, {}, false, true, false}; }
    static Reply keptOpen(const QByteArray& body) { return {200, body, false, false, true}; }
    void force(const Reply& r) { forced_.push_back({r, {}, Stream::None}); }
    void forceBody(const QByteArray& body) { force({200, body, false}); }
    // A redirect (302) to `location`.
    void forceRedirect(const QByteArray& location) {
        forced_.push_back({{302, {}, false}, location, Stream::None});
    }
    // A body that never ends: digits in chunks as fast as the client takes them, or one digit every
    // 100 ms of a body announced as long.
    enum class Stream { None, Endless, Drip };
    void forceStream(Stream how) { forced_.push_back({{200, {}, false}, {}, how}); }

    // A message the service took: the mobile number and the text, decoded from GBK.
    struct Sent {
        QString num, con;
    };
    std::vector<Sent> sent;
    std::vector<QByteArray> requests;  // the raw request head of each request, as received
    // The request line's target ("/send/?id=...") of request i.
    QByteArray target(std::size_t i) const;

    // Runs when request i (counted from 0) has arrived, before it is answered.
    std::function<void(int)> onRequest;

private:
    struct Forced {
        Reply reply;
        QByteArray location;  // the Location header
        Stream stream;
    };
    void read(QTcpSocket* socket);
    Reply serve(const QByteArray& target);

    struct Account {
        QString digest;  // lower-case MD5 of the password's GBK bytes
        qint64 count = 0;
    };
    QTcpServer* server_;
    QMap<QString, Account> accounts_;
    std::deque<Forced> forced_;
};

// A peer that answers the first request with a chunked body that never ends, sent as fast as the
// connection takes it from a thread of its own: nothing the client does slows it down.
class FloodPeer {
public:
    FloodPeer();
    ~FloodPeer();
    QByteArray url() const;  // "http://127.0.0.1:<port>/login/?id=a"

private:
    int listener_ = -1;
    quint16 port_ = 0;
    std::atomic<bool> stop_ = false;
    std::thread thread_;
};
