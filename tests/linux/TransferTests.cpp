// Transfers over real sockets, with servers that mean well and servers that don't.

#include <csignal>
#include <fstream>
#include <iterator>

#include "linux/Transfers.h"
#include "support/OwnMemory.h"

namespace vellumix::linux_desktop {
namespace {

class TransferTest : public testing::Test {
protected:
    struct Outcome {
        std::optional<HTTPURLResponse> response;
        std::string body;
        std::size_t largestPiece = 0;
        int pieces = 0;
        bool hasEnded = false;
        std::optional<URLError> error;
    };

    TransferTest() { std::signal(SIGPIPE, SIG_IGN); }

    static NSURLRequest to(const std::string& address) {
        return {.url = *URL::parse(address), .connectTimeout = 5, .timeoutInterval = 5};
    }
    NSURLSession::Handlers into(Outcome& outcome) {
        return {.onResponse = [&outcome](const auto& response) { outcome.response = response; },
                .onData =
                    [&outcome](ByteView piece) {
                        outcome.body += asText(piece);
                        outcome.largestPiece = std::max(outcome.largestPiece, piece.size());
                        ++outcome.pieces;
                    },
                .onEnd =
                    [&outcome](auto error) {
                        EXPECT_FALSE(outcome.hasEnded);
                        outcome.hasEnded = true;
                        outcome.error = error;
                    }};
    }
    void serveUntil(const std::function<bool()>& isDone) {
        bool isLate = false;
        // What happens on a server's thread doesn't wake the loop.
        const auto looking = loop.repeatingTimer(0.002, [] {});
        const auto limit = loop.oneShotTimer(20, [&] { isLate = true; });
        loop.runUntil([&] { return isDone() || isLate; });
        EXPECT_FALSE(isLate);
    }
    void serveFor(double seconds) {
        bool isPast = false;
        loop.postAfter(seconds, [&] { isPast = true; });
        loop.runUntil([&] { return isPast; });
    }
    Outcome transfer(NSURLRequest request) {
        Outcome outcome;
        const auto task = session.start(std::move(request), into(outcome));
        EXPECT_FALSE(outcome.hasEnded) << "inside the call";
        serveUntil([&] { return outcome.hasEnded; });
        return outcome;
    }
    static bool isLibraryLoaded() {
        std::ifstream mappings("/proc/self/maps");
        const std::string text(std::istreambuf_iterator<char>(mappings), {});
        return text.find("libcurl") != std::string::npos;
    }

    GLibRunLoop loop;
    CurlSession session{loop};
};

TEST_F(TransferTest, WhatIsNotAllowedLeavesNoTraceAndLoadsNothing) {
    const bool wasLoaded = isLibraryLoaded();
    const std::pair<const char*, URLError> cases[] = {
        {"http://example.org/", URLError::notAllowed},
        {"http://localhost.example.org/", URLError::notAllowed},
        {"http://127.1/", URLError::notAllowed},
        {"http://[::2]/", URLError::notAllowed},
        {"ftp://127.0.0.1/", URLError::notAllowed},
        {"file:///etc/passwd", URLError::notAllowed},
        {"https://user:word@127.0.0.1/", URLError::notAllowed},
        {"http://example.org\\@127.0.0.1/", URLError::notAllowed},
        {"http://127.0.0.1:99999/", URLError::notAllowed},
        {"http://127.0.0.1:80x/", URLError::notAllowed},
        {"https:/127.0.0.1/", URLError::notAllowed},
        {"relative", URLError::notAllowed},
        {"https://vellumix.invalid/api", URLError::cannotFindHost},
        {"https://INVALID.:444/", URLError::cannotFindHost},
    };
    for (const auto& [address, error] : cases) {
        const auto outcome = transfer(to(address));
        EXPECT_EQ(outcome.error, error) << address;
        EXPECT_FALSE(outcome.response);
    }
    EXPECT_EQ(isLibraryLoaded(), wasLoaded);
}

TEST_F(TransferTest, GoodAnswersComeWhole) {
    const std::string large(5'000'000, 'x');
    const HostileServer server([&](const std::string& request, const auto& peer) {
        if (request.starts_with("GET /length ")) {
            peer.send(answer("hello", "201 Made", "X-Name: \t a b \r\nX-NAME: second\r\n"));
        } else if (request.starts_with("GET /chunks ")) {
            peer.send(
                "HTTP/1.1 103 Early\r\nLink: x\r\n\r\nHTTP/1.1 100 Continue\r\n\r\n"
                "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nhe\r\n3\r\nllo\r\n0\r\nLate: "
                "x\r\n\r\n");
        } else if (request.starts_with("GET /none ")) {
            peer.send("HTTP/1.1 204 None\r\n\r\n");
        } else if (request.starts_with("GET /end ")) {
            peer.send("HTTP/1.0 200 OK\r\n\r\nhello");
            peer.drop();
        } else if (request.starts_with("GET /large ")) {
            peer.send(answer(large));
        } else {
            peer.send(answer(request.substr(0, request.find(' ')), "500 No"));
        }
    });
    const auto length = transfer(to(server.address() + "/length"));
    EXPECT_EQ(length.body, "hello");
    EXPECT_EQ(length.response->statusCode, 201);
    EXPECT_EQ(length.response->value("x-name"), "a b");
    for (const auto* path : {"/chunks", "/end"}) {
        const auto outcome = transfer(to(server.address() + path));
        EXPECT_EQ(outcome.body, "hello") << path;
        EXPECT_EQ(outcome.response->statusCode, 200);
        EXPECT_FALSE(outcome.response->value("link") || outcome.response->value("late"));
        EXPECT_FALSE(outcome.error);
    }
    EXPECT_EQ(transfer(to(server.address() + "/none")).response->statusCode, 204);

    auto request = to(server.address() + "/large");
    request.largestBody = large.size();
    const auto many = transfer(request);
    EXPECT_TRUE(many.body == large);
    EXPECT_LE(many.largestPiece, std::size_t{64} << 10);
    request.largestBody -= 1;
    EXPECT_EQ(transfer(request).error, URLError::dataLengthExceedsMaximum);

    for (const auto* method : {"PUT", "POST", "DELETE"}) {
        auto asking = to(server.address() + "/" + method);
        asking.HTTPMethod = method;
        asking.headers = {{"X-Mine", "yes"}};
        EXPECT_EQ(transfer(asking).body, method);
    }
    auto sending = to(server.address() + "/body");
    sending.HTTPMethod = "PUT";
    sending.HTTPBody = Data(std::string_view("{}"));
    sending.headers = {{"Content-Type", "application/json"}};
    sending.credential = URLCredential{"Zoë", std::make_shared<SecretText>("p:w")};
    transfer(sending);
    EXPECT_EQ(server.requests().back(),
              "PUT /body HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(server.port()) +
                  "\r\nAccept: */*\r\nAuthorization: Basic Wm/DqzpwOnc=\r\nContent-Type: application/json\r\n"
                  "Content-Length: 2\r\n\r\n{}");
    const auto empty = server.requests()[server.requests().size() - 4];
    EXPECT_NE(empty.find("\r\nX-Mine: yes\r\nContent-Length: 0\r\n"), std::string::npos) << empty;
    sending.headers = {{"X-Two", "lines\r\nX-Other: 1"}};
    EXPECT_EQ(transfer(sending).error, URLError::notAllowed);
}

TEST_F(TransferTest, AnAnswerThatIsCutAnywhereIsNoAnswer) {
    const auto good = answer("hello", "200 OK", "Content-Type: text/plain\r\n");
    std::size_t length = 0;
    const HostileServer server([&](const auto&, const auto& peer) {
        peer.send(good.substr(0, length));
        length % 2 ? peer.drop() : peer.reset();
    });
    for (; length < good.size(); ++length) {
        const auto outcome = transfer(to(server.address()));
        EXPECT_EQ(outcome.error, URLError::connectionLost) << length;
    }
    const auto whole = transfer(to(server.address()));
    EXPECT_FALSE(whole.error);
    EXPECT_EQ(whole.body, "hello");
}

TEST_F(TransferTest, WrongAnswersEndWithTheirReason) {
    const std::string megabyte(1 << 20, 'x');
    std::string script;
    bool isEndless = false;
    const HostileServer server([&](const auto&, const auto& peer) {
        peer.send(script);
        while (isEndless && peer.send(megabyte)) continue;
        isEndless ? peer.drop() : peer.hang();
    });
    const struct {
        std::string script;
        bool isEndless;
        URLError error;
    } cases[] = {
        {"", false, URLError::timedOut},
        {"HTTP/1.1 200 OK\r\nContent-Le", false, URLError::timedOut},
        {"HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\nhello", false, URLError::timedOut},
        {"HTTP/1.1 100 Continue\r\n\r\n", false, URLError::timedOut},
        {"SSH-2.0-OpenSSH_9.2\r\n", false, URLError::connectionLost},
        {"HTTP/1.1 200 OK\r\nContent-Length: -5\r\n\r\nhello", false, URLError::connectionLost},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nhello", false, URLError::connectionLost},
        {"HTTP/1.1 200 OK\r\nContent-Length: 99999999999\r\n\r\n", false, URLError::dataLengthExceedsMaximum},
        {"HTTP/1.1 200 OK\r\n\r\n", true, URLError::dataLengthExceedsMaximum},
        {"HTTP/1.1 200 OK\r\nX: ", true, URLError::dataLengthExceedsMaximum},
    };
    for (const auto& each : cases) {
        script = each.script;
        isEndless = each.isEndless;
        auto request = to(server.address());
        request.timeoutInterval = 0.2;
        EXPECT_EQ(transfer(request).error, each.error) << each.script;
    }
    // Heads without an end, each of them small.
    isEndless = false;
    script.clear();
    for (int i = 0; i < 20'000; ++i) script += "HTTP/1.1 100 Continue\r\nX: y\r\n\r\n";
    EXPECT_EQ(transfer(to(server.address())).error, URLError::dataLengthExceedsMaximum);
}

TEST_F(TransferTest, DeadlinesHoldForEachStage) {
    const HostileServer silent([](const auto&, const auto& peer) { peer.hang(); });
    auto handshake = to("https://127.0.0.1:" + std::to_string(silent.port()));
    handshake.connectTimeout = 0.2;
    EXPECT_EQ(transfer(handshake).error, URLError::timedOut);

    const HostileServer dripping([](const auto&, const auto& peer) {
        peer.send("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n");
        while (peer.send("x")) usleep(20'000);
    });
    auto slow = to(dripping.address());
    slow.timeoutInterval = 0.3;
    EXPECT_EQ(transfer(slow).error, URLError::timedOut);

    // While nobody wants the answer, nobody waits for it.
    Outcome outcome;
    const auto task = session.start(slow, into(outcome));
    serveUntil([&] { return !outcome.body.empty(); });
    task->suspend();
    const auto before = outcome.body.size();
    serveFor(0.5);
    EXPECT_FALSE(outcome.hasEnded);
    EXPECT_EQ(outcome.body.size(), before);
    task->resume();
    serveUntil([&] { return outcome.hasEnded; });
    EXPECT_GT(outcome.body.size(), before);
    EXPECT_EQ(outcome.error, URLError::timedOut);

    int free = 0;
    {
        free = HostileServer([](const auto&, const auto&) {}).port();
    }
    EXPECT_EQ(transfer(to("http://127.0.0.1:" + std::to_string(free))).error, URLError::cannotConnectToHost);
}

TEST_F(TransferTest, RedirectsStayWhereTheyAre) {
    const HostileServer elsewhere([](const auto&, const auto& peer) { peer.send(answer("elsewhere")); });
    const auto other = std::to_string(elsewhere.port());
    std::string own;
    const HostileServer server([&](const std::string& request, const auto& peer) {
        const auto path =
            request.substr(request.find(' ') + 2, request.find(" HTTP") - request.find(' ') - 2);
        const auto number = std::atoi(path.c_str());
        std::string target;
        if (path == "goal?a=b") return void(peer.send(answer("goal")));
        if (path == "relative") target = "/1/2/../../goal?a=b#part";
        if (path == "absolute") target = own + "/goal?a=b";
        if (path == "host") target = "http://127.0.0.1:" + other + "/";
        if (path == "slashes") target = "//127.0.0.1:" + other + "/";
        if (path == "name") target = "http://localhost:" + std::to_string(server.port()) + "/goal?a=b";
        if (path == "user") target = "http://a:b@127.0.0.1:" + std::to_string(server.port()) + "/goal?a=b";
        if (path == "file") target = "file:///etc/passwd";
        if (number > 0) target = number == 1 ? "/goal?a=b" : "/" + std::to_string(number - 1);
        peer.send(answer("moved", "302 Found", "Location: " + target + "\r\n"));
    });
    own = server.address();
    const std::pair<const char*, std::optional<URLError>> cases[] = {
        {"relative", {}},
        {"absolute", {}},
        {"5", {}},
        {"6", URLError::redirectRefused},
        {"10000", URLError::redirectRefused},
        {"host", URLError::redirectRefused},
        {"slashes", URLError::redirectRefused},
        {"name", URLError::redirectRefused},
        {"user", URLError::redirectRefused},
        {"file", URLError::redirectRefused},
    };
    for (const auto& [path, error] : cases) {
        auto request = to(own + "/" + path);
        request.credential = URLCredential{"me", std::make_shared<SecretText>("secret")};
        const auto outcome = transfer(request);
        EXPECT_EQ(outcome.error, error) << path;
        EXPECT_EQ(outcome.body, error ? "" : "goal") << path;
    }
    auto put = to(own + "/relative");
    put.HTTPMethod = "PUT";
    EXPECT_EQ(transfer(put).error, URLError::redirectRefused);
    EXPECT_TRUE(elsewhere.requests().empty());
}

TEST_F(TransferTest, CertificatesAreCheckedAndToldApart) {
    const Certificates certificates;
    CurlSession trusting(loop, {.certificates = certificates.authority()});
    const std::pair<const char*, std::optional<URLError>> cases[] = {
        {"good", {}},
        {"expired", URLError::certificateExpired},
        {"other-host", URLError::certificateForOtherHost},
        {"stranger", URLError::certificateUntrusted},
    };
    for (const auto& [name, error] : cases) {
        const Certificates::Server server(certificates, name);
        Outcome outcome;
        const auto task = trusting.start(to(server.address()), into(outcome));
        serveUntil([&] { return outcome.hasEnded; });
        EXPECT_EQ(outcome.error, error) << name;
        EXPECT_EQ(outcome.body.empty(), error.has_value());
    }
    const Certificates::Server server(certificates, "good");
    EXPECT_EQ(transfer(to(server.address())).error, URLError::certificateUntrusted)
        << "the system knows nothing of that authority";
    const HostileServer plain([](const auto&, const auto& peer) { peer.send(answer("no TLS")); });
    const auto address = "https://127.0.0.1:" + std::to_string(plain.port());
    auto request = to(address);
    request.connectTimeout = 1;
    EXPECT_TRUE(transfer(request).error);
}

TEST_F(TransferTest, ATaskMayGoInEachOfItsHandlers) {
    const HostileServer server(
        [](const auto&, const auto& peer) { peer.send(answer(std::string(300'000, 'x'))); });
    for (int stage = 0; stage < 4; ++stage) {
        std::unique_ptr<URLSessionTask> task;
        int calls = 0;
        const auto end = [&](int at) {
            ++calls;
            if (stage == at) task.reset();
        };
        task = session.start(to(server.address()), {.onResponse = [&](const auto&) { end(0); },
                                                    .onData = [&](ByteView) { end(1); },
                                                    .onEnd = [&](auto) { end(2); }});
        if (stage == 3) task.reset();
        serveUntil([&] { return !task; });
        const int before = calls;
        serveFor(0.02);
        EXPECT_EQ(calls, before) << "called after its end";
    }
}

TEST_F(TransferTest, ConnectionsServeAgainAndAreLetGo) {
    const HostileServer server([](const auto&, const auto& peer) { peer.send(answer("x")); });
    CurlSession impatient(loop, {.longestRest = 1});
    for (int i = 0; i < 3; ++i) {
        Outcome outcome;
        const auto task = impatient.start(to(server.address()), into(outcome));
        serveUntil([&] { return outcome.hasEnded; });
        EXPECT_EQ(server.openConnections(), 1);
    }
    serveUntil([&] { return server.openConnections() == 0; });
    int turns = 0;
    bool isPast = false;
    loop.postAfter(0.3, [&] { isPast = true; });
    loop.runUntil([&] { return ++turns, isPast; });
    EXPECT_LE(turns, 4) << "nothing is left that wakes the loop";
}

TEST_F(TransferTest, NoPasswordStaysInMemory) {
    const std::vector<std::string> letters{"q", "7", "!", "W", "z", "k", "%", "3", "h", "J"};
    const HostileServer server([](const auto&, const auto& peer) { peer.send(answer("x")); });
    {
        SecretText password;
        for (const auto& letter : letters)
            password.replaceLetters(password.letterCount(), password.letterCount(), letter);
        auto request = to(server.address());
        request.credential = URLCredential{"me", std::make_shared<SecretText>(std::move(password))};
        EXPECT_FALSE(transfer(std::move(request)).error);
    }
    EXPECT_FALSE(ownMemoryHolds(letters));
}

}  // namespace
}  // namespace vellumix::linux_desktop
