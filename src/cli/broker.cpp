#include "cli/broker.h"

#include <mosquitto.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace {

// Messages handed to the library at a time; the rest wait in our bounded queue,
// so a broker that is away holds at most the queue and this window.
constexpr int Window = 1000;
constexpr int KeepAliveSeconds = 10;
// The broker's first answer; a refusal comes much sooner.
constexpr auto AnswerWait = std::chrono::seconds(10);
// Pauses between attempts to reach the broker again grow from 1 s to 30 s.
constexpr unsigned FirstPause = 1, LastPause = 30;

BrokerLink* Self(void* data) {
    return static_cast<BrokerLink*>(data);
}

std::string ErrorText(int rc) {
    return rc == MOSQ_ERR_ERRNO ? std::string(std::strerror(errno)) : mosquitto_strerror(rc);
}

} // namespace

BrokerLink::BrokerLink(const BrokerSpec& spec, const std::string& clientId,
                       const std::string& password, int qos, long queueLimit,
                       std::function<void()> wake)
    : spec_(spec), qos_(qos), queueLimit_(size_t(queueLimit)), wake_(std::move(wake)) {
    mosq_ = mosquitto_new(clientId.c_str(), true, this);
    if (!spec.username.empty())
        mosquitto_username_pw_set(mosq_, spec.username.c_str(),
                                  password.empty() ? nullptr : password.c_str());
    mosquitto_connect_callback_set(
        mosq_, [](mosquitto*, void* self, int rc) { Self(self)->OnConnect(rc); });
    mosquitto_disconnect_callback_set(
        mosq_, [](mosquitto*, void* self, int) { Self(self)->OnDisconnect(); });
    mosquitto_publish_callback_set(mosq_,
                                   [](mosquitto*, void* self, int) { Self(self)->OnPublish(); });
    mosquitto_log_callback_set(mosq_, [](mosquitto*, void* self, int level, const char* text) {
        Self(self)->OnLog(level, text);
    });
    mosquitto_reconnect_delay_set(mosq_, FirstPause, LastPause, true);
    // The library's own default (20 unacknowledged) would make the broker's round trip
    // the limit of a fast sensor.
    mosquitto_max_inflight_messages_set(mosq_, Window);
}

BrokerLink::~BrokerLink() {
    mosquitto_disconnect(mosq_);
    mosquitto_loop_stop(mosq_, true);
    mosquitto_destroy(mosq_);
}

void BrokerLink::SetDroppedEvent(std::string topic, std::function<std::string(long)> payload) {
    std::lock_guard lock(mutex_);
    droppedTopic_ = std::move(topic);
    droppedPayload_ = std::move(payload);
}

// The first connection is made here, blocking: an absent broker, a refused TLS
// handshake or a wrong address is known at once. Later ones are the network thread's.
bool BrokerLink::Open(const BrokerMessage& will, std::string* reason) {
    int rc = mosquitto_will_set(mosq_, will.topic.c_str(), int(will.payload.size()),
                                will.payload.data(), 1, true);
    if (rc == MOSQ_ERR_SUCCESS && spec_.tls)
        rc = mosquitto_tls_set(mosq_, spec_.cafile.empty() ? nullptr : spec_.cafile.c_str(),
                               spec_.cafile.empty() ? "/etc/ssl/certs" : nullptr,
                               spec_.certfile.empty() ? nullptr : spec_.certfile.c_str(),
                               spec_.keyfile.empty() ? nullptr : spec_.keyfile.c_str(), nullptr);
    if (rc == MOSQ_ERR_SUCCESS)
        rc = mosquitto_connect(mosq_, spec_.host.c_str(), spec_.port, KeepAliveSeconds);
    if (rc == MOSQ_ERR_SUCCESS)
        rc = mosquitto_loop_start(mosq_);
    std::unique_lock lock(mutex_);
    if (rc != MOSQ_ERR_SUCCESS) {
        *reason = ErrorText(rc) + (lastError_.empty() ? "" : " (" + lastError_ + ")");
        return false;
    }
    if (!changed_.wait_for(lock, AnswerWait, [this] { return firstAnswer_ >= 0; })) {
        *reason = "no answer" + (lastError_.empty() ? "" : " (" + lastError_ + ")");
        return false;
    }
    if (firstAnswer_ != 0) {
        *reason = mosquitto_connack_string(firstAnswer_);
        return false;
    }
    return true;
}

void BrokerLink::Post(BrokerMessage message) {
    {
        std::lock_guard lock(mutex_);
        if (message.retain)
            retained_[message.topic] = message;
        if (queue_.size() >= queueLimit_) {
            queue_.pop_front();
            ++dropped_;
        }
        queue_.push_back(std::move(message));
    }
    Pump();
}

void BrokerLink::Pump() {
    std::lock_guard lock(mutex_);
    if (!connected_)
        return;
    if (dropped_ > 0 && droppedPayload_) {
        std::string text = droppedPayload_(dropped_);
        if (mosquitto_publish(mosq_, nullptr, droppedTopic_.c_str(), int(text.size()), text.data(),
                              qos_, false) == MOSQ_ERR_SUCCESS)
            dropped_ = 0, ++inFlight_;
    }
    while (!queue_.empty() && inFlight_ < Window) {
        const BrokerMessage& m = queue_.front();
        if (mosquitto_publish(mosq_, nullptr, m.topic.c_str(), int(m.payload.size()),
                              m.payload.data(), qos_, m.retain) != MOSQ_ERR_SUCCESS)
            return; // the connection went meanwhile: the message waits
        ++inFlight_;
        queue_.pop_front();
    }
}

void BrokerLink::Close(double seconds) {
    Pump();
    {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, std::chrono::duration<double>(seconds),
                          [this] { return !connected_ || (queue_.empty() && inFlight_ == 0); });
    }
    mosquitto_disconnect(mosq_);
    mosquitto_loop_stop(mosq_, false);
}

// Called on the network thread. The retained messages go first after a
// reconnection, the queue follows in order when the owner pumps.
void BrokerLink::OnConnect(int rc) {
    {
        std::lock_guard lock(mutex_);
        if (firstAnswer_ < 0)
            firstAnswer_ = rc;
        else if (rc == 0)
            for (auto& [topic, message] : retained_)
                queue_.push_front(message);
        connected_ = rc == 0;
        if (qos_ == 0)
            inFlight_ = 0; // QoS 0 messages not written before a loss are gone
    }
    changed_.notify_all();
    if (rc == 0 && wake_)
        wake_();
}

void BrokerLink::OnDisconnect() {
    {
        std::lock_guard lock(mutex_);
        connected_ = false;
    }
    changed_.notify_all();
}

void BrokerLink::OnPublish() {
    bool more = false;
    {
        std::lock_guard lock(mutex_);
        inFlight_ = inFlight_ > 0 ? inFlight_ - 1 : 0;
        more = !queue_.empty() && inFlight_ < Window / 2;
    }
    changed_.notify_all();
    if (more && wake_)
        wake_();
}

void BrokerLink::OnLog(int level, const char* text) {
    if (level != MOSQ_LOG_ERR)
        return;
    std::lock_guard lock(mutex_);
    lastError_ = text;
}
