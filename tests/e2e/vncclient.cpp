// SPDX-License-Identifier: GPL-3.0-or-later
// e2e-vncclient: a minimal RFB (VNC) client for the end-to-end tests of the
// framebuffer platforms: it reads the whole screen of a VNC server on this
// host, or moves its pointer and clicks.
//
//   e2e-vncclient shot PORT FILE      saves the screen as PNG (FILE)
//   e2e-vncclient click PORT X Y      presses and releases the left button at X, Y
//   e2e-vncclient size PORT           prints the screen's WIDTH HEIGHT
//
// It speaks RFB 3.3 or 3.8 (whichever the server offers; no authentication)
// and asks for raw pixels in its own format, 32 bits little-endian true
// colour, whatever the server's screen holds. It announces the cursor
// pseudo-encoding so that the server sends its cursor apart from the
// screen's pixels, as an X screenshot leaves the cursor out. Exits 0 on
// success, 1 with a message on stderr otherwise (no server, a refusal, a
// reply cut short or later than 10 s).

#include <QImage>
#include <QString>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

[[noreturn]] void die(const std::string &why)
{
    std::fprintf(stderr, "e2e-vncclient: %s\n", why.c_str());
    std::exit(1);
}

class Connection
{
public:
    explicit Connection(int port)
    {
        m_fd = socket(AF_INET, SOCK_STREAM, 0);
        if (m_fd < 0)
            die(std::string("socket: ") + std::strerror(errno));
        timeval timeout{10, 0};
        setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        setsockopt(m_fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
        int one = 1;
        setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
            die("connect to port " + std::to_string(port) + ": " + std::strerror(errno));
    }
    ~Connection() { close(m_fd); }
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    void read(void *data, size_t size)
    {
        auto *p = static_cast<char *>(data);
        while (size > 0) {
            const ssize_t n = ::read(m_fd, p, size);
            if (n == 0)
                die("the server closed the connection");
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                die(std::string("read: ") + std::strerror(errno));
            }
            p += n;
            size -= static_cast<size_t>(n);
        }
    }
    uint8_t u8()
    {
        uint8_t v;
        read(&v, 1);
        return v;
    }
    uint16_t u16()
    {
        uint8_t b[2];
        read(b, 2);
        return static_cast<uint16_t>(b[0] << 8 | b[1]);
    }
    uint32_t u32()
    {
        uint8_t b[4];
        read(b, 4);
        return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
    }
    void skip(size_t size)
    {
        char buffer[4096];
        while (size > 0) {
            const size_t n = std::min(size, sizeof buffer);
            read(buffer, n);
            size -= n;
        }
    }

    void write(const std::vector<uint8_t> &bytes)
    {
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(m_fd, bytes.data() + done, bytes.size() - done);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                die(std::string("write: ") + std::strerror(errno));
            }
            done += static_cast<size_t>(n);
        }
    }

private:
    int m_fd = -1;
};

void put16(std::vector<uint8_t> &out, unsigned v)
{
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
}

void put32(std::vector<uint8_t> &out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(uint8_t(v >> shift));
}

struct Session
{
    int width = 0;
    int height = 0;
};

// The handshake up to the server's initialisation message.
Session handshake(Connection &c)
{
    char version[13] = {};
    c.read(version, 12);
    int major = 0, minor = 0;
    if (std::sscanf(version, "RFB %3d.%3d\n", &major, &minor) != 2 || major != 3)
        die(std::string("not an RFB 3.x server: ") + version);
    const bool v38 = minor >= 8;
    const std::string reply = v38 ? "RFB 003.008\n" : "RFB 003.003\n";
    c.write(std::vector<uint8_t>(reply.begin(), reply.end()));

    auto refusal = [&c]() {
        const uint32_t length = c.u32();
        std::string reason(length, '\0');
        c.read(&reason[0], length);
        return reason;
    };
    if (v38) {
        const uint8_t count = c.u8();
        if (count == 0)
            die("the server refused the connection: " + refusal());
        std::vector<uint8_t> types(count);
        c.read(types.data(), count);
        bool none = false;
        for (uint8_t t : types)
            none = none || t == 1;
        if (!none)
            die("the server asks for authentication");
        c.write({1});
        if (c.u32() != 0)
            die("the server refused the connection: " + refusal());
    } else {
        const uint32_t type = c.u32();
        if (type == 0)
            die("the server refused the connection: " + refusal());
        if (type != 1)
            die("the server asks for authentication (type " + std::to_string(type) + ")");
    }

    c.write({1}); // ClientInit: shared, other clients stay
    Session s;
    s.width = c.u16();
    s.height = c.u16();
    c.skip(16);      // the server's pixel format: replaced by ours below
    c.skip(c.u32()); // the desktop's name

    std::vector<uint8_t> format{0, 0, 0, 0}; // SetPixelFormat, padding
    format.push_back(32);                    // bits per pixel
    format.push_back(24);                    // depth
    format.push_back(0);                     // little-endian
    format.push_back(1);                     // true colour
    put16(format, 255);
    put16(format, 255);
    put16(format, 255);
    format.push_back(16); // red shift
    format.push_back(8);  // green shift
    format.push_back(0);  // blue shift
    format.insert(format.end(), {0, 0, 0});
    c.write(format);

    std::vector<uint8_t> encodings{2, 0};
    put16(encodings, 2);
    put32(encodings, 0);              // raw
    put32(encodings, uint32_t(-239)); // the cursor, apart from the screen
    c.write(encodings);
    return s;
}

void shot(Connection &c, const Session &s, const QString &file)
{
    QImage image(s.width, s.height, QImage::Format_RGB32);
    image.fill(Qt::black);
    // Which rows of each column are filled: the server may answer a request
    // with several updates, each some rectangles of the screen.
    std::vector<uint8_t> filled(size_t(s.width) * s.height, 0);
    size_t missing = filled.size();
    std::vector<uint8_t> request{3, 0}; // FramebufferUpdateRequest, not incremental
    put16(request, 0);
    put16(request, 0);
    put16(request, unsigned(s.width));
    put16(request, unsigned(s.height));
    c.write(request);
    while (missing > 0) {
        const uint8_t type = c.u8();
        if (type == 2) // Bell
            continue;
        if (type == 3) { // ServerCutText
            c.skip(3);
            c.skip(c.u32());
            continue;
        }
        if (type == 1) { // SetColourMapEntries: not for true colour
            c.skip(1);
            c.u16();
            c.skip(size_t(c.u16()) * 6);
            continue;
        }
        if (type != 0)
            die("unknown server message " + std::to_string(type));
        c.skip(1);
        const int rects = c.u16();
        for (int r = 0; r < rects; ++r) {
            const int x = c.u16(), y = c.u16(), w = c.u16(), h = c.u16();
            const int32_t encoding = int32_t(c.u32());
            if (encoding == -239) { // the cursor's image and mask
                c.skip(size_t(w) * h * 4 + size_t((w + 7) / 8) * h);
                continue;
            }
            if (encoding != 0)
                die("the server sent encoding " + std::to_string(encoding) + ", not raw");
            if (x + w > s.width || y + h > s.height)
                die("a rectangle outside the screen");
            std::vector<uint8_t> row(size_t(w) * 4);
            for (int j = 0; j < h; ++j) {
                c.read(row.data(), row.size());
                auto *line = reinterpret_cast<QRgb *>(image.scanLine(y + j));
                for (int i = 0; i < w; ++i) {
                    const uint8_t *p = &row[size_t(i) * 4];
                    line[x + i] = qRgb(p[2], p[1], p[0]);
                    uint8_t &f = filled[size_t(y + j) * s.width + x + i];
                    missing -= f == 0;
                    f = 1;
                }
            }
        }
        if (missing > 0)
            c.write(request);
    }
    if (!image.save(file, "PNG"))
        die("cannot write " + file.toStdString());
}

void pointer(Connection &c, int buttons, int x, int y)
{
    std::vector<uint8_t> event{5, uint8_t(buttons)};
    put16(event, unsigned(x));
    put16(event, unsigned(y));
    c.write(event);
}

int number(const char *text)
{
    char *end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (*text == '\0' || *end != '\0' || v < 0 || v > 65535)
        die(std::string("not a number: ") + text);
    return int(v);
}

} // namespace

int main(int argc, char **argv)
{
    const std::string command = argc > 2 ? argv[1] : "";
    if (!((command == "shot" && argc == 4) || (command == "click" && argc == 5) || (command == "size" && argc == 3)))
        die("usage: e2e-vncclient shot PORT FILE | click PORT X Y | size PORT");
    Connection c(number(argv[2]));
    const Session s = handshake(c);
    if (command == "size") {
        std::printf("%d %d\n", s.width, s.height);
    } else if (command == "shot") {
        shot(c, s, QString::fromLocal8Bit(argv[3]));
    } else {
        const int x = number(argv[3]), y = number(argv[4]);
        if (x >= s.width || y >= s.height)
            die("the point is outside the screen");
        // A move, a press and a release, each its own event as a client's
        // mouse sends them; the answer to a request for one pixel tells that
        // the server has read all three before the connection ends.
        pointer(c, 0, x, y);
        pointer(c, 1, x, y);
        pointer(c, 0, x, y);
        std::vector<uint8_t> request{3, 0};
        put16(request, 0);
        put16(request, 0);
        put16(request, 1);
        put16(request, 1);
        c.write(request);
        c.u8();
    }
    return 0;
}
