#pragma once
// Push messages. `PushService` is the seam; the one that ships, `LocalPush`, has no outside service
// behind it: it says it is not available, and a test (or a tool) can hand it a message through
// Inject(), which reaches the game exactly as a real one would.
//
// `PushMessages` is what the game does with a message: it logs the sender and the data, sends the
// analytics event "Notification_Opened" (the player tapped it) or "Notification_Received", and logs
// a "Click" value as text. The value is never opened: a link from outside is not followed.
// Registration tokens stay with the service and are never logged.
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace game {

struct PushMessage {
    std::string from;
    std::map<std::string, std::string> data;
    // The player opened the notification (rather than it arriving while the game ran).
    bool opened = false;
};

class PushService {
public:
    using Handler = std::function<void(const PushMessage&)>;
    virtual ~PushService() = default;
    virtual bool IsAvailable() const = 0;
    // One subscriber at a time; an empty handler ends the subscription.
    virtual void Subscribe(Handler handler) = 0;
};

class LocalPush : public PushService {
public:
    bool IsAvailable() const override { return false; }
    void Subscribe(Handler handler) override { handler_ = std::move(handler); }
    bool HasSubscriber() const { return static_cast<bool>(handler_); }
    // Delivers `message` to the subscriber (none: dropped). The test hook.
    void Inject(const PushMessage& message) {
        if (handler_) handler_(message);
    }

private:
    Handler handler_;
};

class PushMessages {
public:
    static constexpr std::string_view kClickKey = "Click";
    static constexpr std::string_view kOpenedEvent = "Notification_Opened";
    static constexpr std::string_view kReceivedEvent = "Notification_Received";

    // Checks the service and subscribes; the subscription ends with this object.
    explicit PushMessages(PushService& service);
    ~PushMessages();
    PushMessages(const PushMessages&) = delete;
    PushMessages& operator=(const PushMessages&) = delete;

    void OnMessage(const PushMessage& message);

    int received = 0;
    // The last "Click" value that came with an opened message (kept as text, never opened).
    std::string lastClick;

private:
    PushService& service_;
};

// Outside text made safe for one log line: control characters become spaces, and it is cut at
// `maxLength` bytes.
std::string LogSafe(std::string_view text, size_t maxLength = 200);

}  // namespace game
