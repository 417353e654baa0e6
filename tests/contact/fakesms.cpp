/*
 * Plays the service over plain HTTP on loopback, driven by the event loop of the thread that
 * created it, so a client waiting in that thread must keep handling events. A complete request
 * head is recorded, reported to onRequest, then answered from the queue of forced answers or, when
 * that is empty, from the accounts. A forced answer bypasses the accounts: no count goes down and
 * nothing is added to sent. FloodPeer shares none of this and uses blocking sockets on its own
 * thread.
 */
#include "fakesms.h"

#include <QCryptographicHash>
#include <QHostAddress>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <sys/socket.h>
#include <unistd.h>

#include "smspeer.h"

namespace {

QString fromGbk(const QByteArray& bytes) {
    QStringDecoder gbk("GBK");
    return gbk.decode(bytes);
}

// The query values of a target, percent-decoded and read as GBK.
QMap<QString, QString> queryOf(const QByteArray& target) {
    QMap<QString, QString> out;
    const int q = target.indexOf('?');
    if (q < 0) return out;
    for (const QByteArray& pair : target.mid(q + 1).split('&')) {
        const int eq = pair.indexOf('=');
        if (eq < 0) continue;
        // Splitting comes before percent-decoding, so an escaped & stays inside its value.
        // Decoding to bytes comes before GBK because one character may span two escapes: %B5%EA
        // becomes the single character 店. A repeated key keeps its last value.
        out.insert(QString::fromLatin1(pair.left(eq)),
                   fromGbk(QByteArray::fromPercentEncoding(pair.mid(eq + 1))));
    }
    return out;
}

}  // namespace

FakeSms::FakeSms() : server_(new QTcpServer(this)) {
    // Port 0 lets the system pick a free port, which base() reads back.
    server_->listen(QHostAddress::LocalHost, 0);
    connect(server_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* s = server_->nextPendingConnection()) {
            connect(s, &QTcpSocket::readyRead, this, [this, s] { read(s); });
            connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        }
    });
}

FakeSms::~FakeSms() = default;

QString FakeSms::base() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(server_->serverPort());
}

// Adding an id again replaces its password and count, which is how a test changes the count
// between logins.
void FakeSms::addAccount(const QString& id, const QString& password, qint64 n) {
    QStringEncoder gbk("GBK");
    const QByteArray digest =
        QCryptographicHash::hash(QByteArray(gbk.encode(password)), QCryptographicHash::Md5).toHex();
    accounts_.insert(id, {QString::fromLatin1(digest), n});
}

QByteArray FakeSms::target(std::size_t i) const {
    if (i >= requests.size()) return {};
    const QByteArray line = requests[i].left(requests[i].indexOf("\r\n"));
    const QList<QByteArray> parts = line.split(' ');
    // "GET /login/?id=a HTTP/1.1" gives three parts and the middle one is returned; any other
    // shape gives an empty target.
    return parts.size() == 3 ? parts[1] : QByteArray();
}

void FakeSms::read(QTcpSocket* socket) {
    QByteArray head = socket->property("head").toByteArray() + socket->readAll();
    socket->setProperty("head", head);
    // A head may arrive in pieces, so they are gathered on the socket until the blank line. Once
    // seen is set, later bytes start no second answer.
    if (!head.contains("\r\n\r\n") || socket->property("seen").toBool()) return;
    socket->setProperty("seen", true);
    requests.push_back(head);
    const int index = static_cast<int>(requests.size()) - 1;
    // The request is already stored, so target(index) works in the callback, and an answer forced
    // there can still serve this request.
    if (onRequest) onRequest(index);
    Forced f{{}, {}, Stream::None};
    if (forced_.empty()) {
        f.reply = serve(target(index));
    } else {
        f = forced_.front();
        forced_.pop_front();
    }
    const Reply& r = f.reply;
    if (r.silent) return;
    if (r.hangUp) {
        socket->disconnectFromHost();
        return;
    }
    QByteArray answer = "HTTP/1.1 " + QByteArray::number(r.status) +
                        (r.status == 200 ? " OK" : " Error") + "\r\nContent-Type: text/plain\r\n" +
                        (r.keepOpen ? "" : "Connection: close\r\n");
    if (!f.location.isEmpty()) answer += "Location: " + f.location + "\r\n";
    switch (f.stream) {
        case Stream::None:
            answer += "Content-Length: " + QByteArray::number(r.body.size()) + "\r\n\r\n";
            break;
        case Stream::Endless:
            answer += "Transfer-Encoding: chunked\r\n\r\n";
            break;
        case Stream::Drip:
            // At one byte per 100 ms this length would take 10000 seconds, far past a test's short
            // time-out.
            answer += "Content-Length: 100000\r\n\r\n";
            break;
    }
    if (f.stream == Stream::None && r.body.size() <= 65536) {
        socket->write(answer + r.body);
        if (r.keepOpen) {  // ready for the next request on this connection
            // Without both resets the next request would be ignored as already seen, or read as
            // part of the old head.
            socket->setProperty("head", QByteArray());
            socket->setProperty("seen", false);
        } else {
            socket->disconnectFromHost();
        }
        return;
    }
    socket->write(answer);
    // A piece at a time as the client takes them, so that a long answer never holds the event loop
    // the client waits in.
    auto* tick = new QTimer(socket);  // ends with the connection
    tick->setInterval(f.stream == Stream::Drip ? 100 : 0);
    connect(tick, &QTimer::timeout, socket, [socket, tick, f, at = qsizetype(0)]() mutable {
        // Skipping the tick while over 64 KB is unsent keeps an endless answer from piling up in
        // memory.
        if (socket->bytesToWrite() > 65536) return;
        if (f.stream == Stream::Endless) {
            socket->write("4000\r\n" + QByteArray(0x4000, '7') + "\r\n");
        } else if (f.stream == Stream::Drip) {
            socket->write("7");
        } else if (at < f.reply.body.size()) {
            // A body of 65537 bytes goes out as 65536, then 1; the third tick closes the
            // connection.
            socket->write(f.reply.body.mid(at, 65536));
            at += 65536;
        } else {
            tick->stop();
            socket->disconnectFromHost();
        }
    });
    tick->start();
}

FakeSms::Reply FakeSms::serve(const QByteArray& target) {
    const QMap<QString, QString> q = queryOf(target);
    auto it = accounts_.find(q.value(QStringLiteral("id")));
    // Checked before the path, so a wrong password gets "p" even for an unknown page.
    if (it == accounts_.end() || it->digest != q.value(QStringLiteral("pwd")))
        return {200, "p", false};
    if (target.startsWith("/login/")) return {200, QByteArray::number(it->count), false};
    if (!target.startsWith("/send/")) return {404, "no such page", false};
    if (it->count == 0) return {200, "n", false};
    // The answer is the count after this message: 10 becomes 9. At zero, "n" is returned above and
    // nothing is recorded.
    --it->count;
    sent.push_back({q.value(QStringLiteral("num")), q.value(QStringLiteral("con"))});
    return {200, QByteArray::number(it->count), false};
}

FloodPeer::FloodPeer() {
    listener_ = listenOnLoopback(port_, 1);
    if (listener_ < 0) return;
    thread_ = std::thread([this] {
        const int c = ::accept(listener_, nullptr, nullptr);
        if (c < 0) return;
        char request[4096];
        (void)::recv(c, request, sizeof request, 0);
        const QByteArray head =
            "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nTransfer-Encoding: chunked\r\n\r\n";
        const QByteArray chunk = "4000\r\n" + QByteArray(0x4000, '7') + "\r\n";
        // MSG_NOSIGNAL turns a client's close into a failed send that ends the loop, instead of a
        // SIGPIPE that would kill the test process.
        bool open = ::send(c, head.constData(), head.size(), MSG_NOSIGNAL) > 0;
        while (open && !stop_) open = ::send(c, chunk.constData(), chunk.size(), MSG_NOSIGNAL) > 0;
        ::close(c);
    });
}

FloodPeer::~FloodPeer() {
    stop_ = true;
    ::shutdown(listener_, SHUT_RDWR);  // an accept still waiting ends
    // The listener is closed only after the join, so the thread never uses a closed descriptor.
    // The thread was not started if listening failed.
    if (thread_.joinable()) thread_.join();
    ::close(listener_);
}

QByteArray FloodPeer::url() const {
    return "http://127.0.0.1:" + QByteArray::number(port_) + "/login/?id=a";
}
