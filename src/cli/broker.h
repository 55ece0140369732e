// One sensor's connection to the MQTT broker: libmosquitto with its own network
// thread, and in front of it a bounded queue that never makes the caller wait.
#pragma once
#include "cli/cli.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>

struct mosquitto;

struct BrokerMessage {
    std::string topic;
    std::string payload;
    bool retain = false;
};

class BrokerLink {
  public:
    // wake is called from the network thread when queued messages may go on;
    // it must make the owner call Pump soon, on its own thread.
    BrokerLink(const BrokerSpec& spec, const std::string& clientId, const std::string& password,
               int qos, long queueLimit, std::function<void()> wake);
    ~BrokerLink();
    BrokerLink(const BrokerLink&) = delete;
    BrokerLink& operator=(const BrokerLink&) = delete;

    // Connects with the last will (retained) and waits, bounded, for the broker's
    // answer; false with the reason otherwise.
    bool Open(const BrokerMessage& will, std::string* reason);
    // Queues and sends what the connection takes now. A retained message is sent
    // again after every reconnection (a restarted broker may have lost it).
    void Post(BrokerMessage message);
    void Pump();
    // Waits (bounded) until everything queued is acknowledged, then disconnects.
    void Close(double seconds);
    // Where the count of messages dropped from a full queue goes once the broker is back.
    void SetDroppedEvent(std::string topic, std::function<std::string(long)> payload);

  private:
    void OnConnect(int rc);
    void OnDisconnect();
    void OnPublish();
    void OnLog(int level, const char* text);

    mosquitto* mosq_ = nullptr;
    const BrokerSpec spec_;
    const int qos_;
    const size_t queueLimit_;
    std::function<void()> wake_;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<BrokerMessage> queue_;
    std::map<std::string, BrokerMessage> retained_;
    long dropped_ = 0;
    int inFlight_ = 0;
    bool connected_ = false;
    // The first answer of Open: 0 accepted, > 0 the CONNACK refusal, -1 none yet.
    int firstAnswer_ = -1;
    std::string lastError_;
    std::string droppedTopic_;
    std::function<std::string(long)> droppedPayload_;
};
