#pragma once
// An SMS service on 127.0.0.1 that answers from a thread of its own, so that its speed owes
// nothing to the program's thread: every request, a login or a send, is answered at once with a
// count of messages left, one less each time; or, made silent, never answered while the service
// lives. Used by the SMS send benchmark and by the tests of the send's stop.

#include <QByteArray>
#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// A socket listening on 127.0.0.1 at a free port, and that port; -1 when none could be made.
inline int listenOnLoopback(quint16& port, int backlog) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof at;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&at), len) != 0 ||
        ::listen(fd, backlog) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&at), &len) != 0) {
        if (fd >= 0) ::close(fd);
        return -1;
    }
    port = ntohs(at.sin_port);
    return fd;
}

class QuickSms {
public:
    // `onRequest` runs on the service's thread when request i (counted from 0) has arrived,
    // before it is answered.
    explicit QuickSms(std::function<void(int)> onRequest = {}, bool answers = true)
        : onRequest_(std::move(onRequest)), answers_(answers) {
        listener_ = listenOnLoopback(port_, 64);
        if (listener_ >= 0) thread_ = std::thread([this] { serve(); });
    }
    ~QuickSms() {
        ::shutdown(listener_, SHUT_RDWR);  // the accept under way ends
        if (thread_.joinable()) thread_.join();
        ::close(listener_);
        for (const int c : held_) ::close(c);
    }
    QuickSms(const QuickSms&) = delete;
    QuickSms& operator=(const QuickSms&) = delete;

    QByteArray base() const { return "http://127.0.0.1:" + QByteArray::number(port_); }
    int requests() const { return requests_; }

private:
    void serve() {
        for (;;) {
            const int c = ::accept(listener_, nullptr, nullptr);
            if (c < 0) return;
            QByteArray head;
            char piece[4096];
            while (!head.contains("\r\n\r\n")) {
                const ssize_t n = ::recv(c, piece, sizeof piece, 0);
                if (n <= 0) break;
                head.append(piece, static_cast<qsizetype>(n));
            }
            const int i = requests_++;
            if (onRequest_) onRequest_(i);
            if (!answers_) {
                held_.push_back(c);
                continue;
            }
            const QByteArray body = QByteArray::number(1000000 - i);
            const QByteArray answer =
                "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n"
                "Connection: close\r\nContent-Length: " +
                QByteArray::number(body.size()) + "\r\n\r\n" + body;
            (void)::send(c, answer.constData(), answer.size(), MSG_NOSIGNAL);
            ::close(c);
        }
    }

    std::function<void(int)> onRequest_;
    bool answers_;
    int listener_ = -1;
    quint16 port_ = 0;
    std::atomic<int> requests_ = 0;
    std::vector<int> held_;  // the connections of a silent service, open until it ends
    std::thread thread_;
};
