// The numbers as a screen reader gets them: the tool as a program of its own
// under a virtual X server, its accessibility bridge on a private session
// bus with its accessibility bus, connected to the virtual sensor; the test
// reads and listens over D-Bus only.
#include "app/panels.h"
#include "link/com232.h"
#include "live/live.h"
#include "platform/ui.h"
#include "shell/settings.h"
#include "sim_process.h"
#include "tool_fixture.h"
#include "ui/ids.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QObject>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The AT-SPI interface whose Name property, GetChildren and GetInterfaces the helpers below use.
const QString Accessible = "org.a11y.atspi.Accessible";

// One accessible object, addressed as the pair every D-Bus call needs: the bus name of its
// application and its object path.
struct Node {
    QString service, path;
};

// The first line a helper prints, within ten seconds.
QString FirstLine(QProcess& process) {
    QElapsedTimer clock;
    clock.start();
    // Waits in half-second steps until a whole line is buffered; after ten seconds readLine finds
    // none and the result is empty, which callers treat as failure.
    while (!process.canReadLine() && clock.elapsed() < 10000)
        process.waitForReadyRead(500);
    return QString::fromUtf8(process.readLine()).trimmed();
}

// Polls `found` in the event loop until it holds or `seconds` pass.
bool Within(double seconds, const std::function<bool()>& found) {
    QElapsedTimer clock;
    clock.start();
    while (!found()) {
        // The condition is tried before the clock, so one that already holds returns true even
        // with no time left.
        if (clock.elapsed() > seconds * 1000)
            return false;
        // qWait runs the event loop, so D-Bus replies and signals such as those TextEvents takes
        // are delivered while polling.
        QTest::qWait(100);
    }
    return true;
}

} // namespace

// Collects the text-changed events of the accessibility bus.
class TextEvents : public QObject {
    Q_OBJECT
  public:
    // Path of the object that changed, the event's first argument (its kind, such as insert) and
    // the text carried in the variant of its fourth.
    struct Event {
        QString path, kind, text;
    };
    std::vector<Event> seen;
  public slots:
    void take(const QDBusMessage& message) {
        const QList<QVariant> args = message.arguments();
        // Signals with fewer than four arguments carry no text and are dropped.
        if (args.size() >= 4)
            seen.push_back({message.path(), args[0].toString(),
                            args[3].value<QDBusVariant>().variant().toString()});
    }
};

namespace {

class AccessBus : public ToolFixture {
  protected:
    // Order matters: each process gets env_ as it stands when started, so the session bus address
    // is added before the launcher, and the display and Qt settings only before the tool.
    void SetUp() override {
        ToolFixture::SetUp();
        // A red target with no noise keeps the sensor's red fixed, so the value FrameRed reads now
        // is the one the tool is expected to show later.
        for (const char* command : {"target red", "noise 0"})
            ASSERT_EQ(sensor_.Command(command), "ok\n") << command;
        red_ = FrameRed();
        fs::create_directories(dir_);
        StoreSettingsBesideTool();
        // -displayfd 1 makes Xvfb pick a free display and print its number on standard output,
        // which FirstLine reads; hence the ":" added later.
        Start(xServer_, "Xvfb",
              {"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
        const QString display = FirstLine(xServer_);
        ASSERT_FALSE(display.isEmpty()) << "the virtual X server named no display";
        Start(sessionBus_, "dbus-daemon", {"--session", "--nofork", "--print-address=1"});
        sessionAddress_ = FirstLine(sessionBus_);
        ASSERT_FALSE(sessionAddress_.isEmpty()) << "the session bus gave no address";
        env_.insert("DBUS_SESSION_BUS_ADDRESS", sessionAddress_);
        Start(launcher_, "/usr/libexec/at-spi-bus-launcher", {});
        // The launcher registers its bus name some time after starting, so the connection is
        // retried for up to ten seconds.
        ASSERT_TRUE(Within(10, [this] { return ConnectAccessibilityBus(); }))
            << "no accessibility bus on the session bus";
        env_.insert("DISPLAY", ":" + display);
        env_.insert("QT_QPA_PLATFORM", "xcb");
        // Turns Qt's accessibility bridge on without a desktop setting asking for it.
        env_.insert("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
        Start(tool_, QString::fromStdString((dir_ / "tool").string()), {});
    }
    void TearDown() override {
        // Killed in the reverse of their start order, the tool first.
        for (QProcess* p : {&tool_, &launcher_, &sessionBus_, &xServer_}) {
            p->kill();
            p->waitForFinished(5000);
        }
        // connectToBus returns an existing connection of the same name, so these must be dropped
        // or the next test would reuse connections to daemons that are gone.
        QDBusConnection::disconnectFromBus("k4-a11y");
        QDBusConnection::disconnectFromBus("k4-session");
        fs::remove_all(dir_);
        ToolFixture::TearDown();
    }

    // The red the sensor sends, read over its pseudo-terminal.
    int FrameRed() {
        // Uses the in-process tool link, which is closed again before the tool process is started.
        ConnectToSim(sensor_, Link::Pty);
        EXPECT_EQ(AsOperation(RequestDataFrame), 1);
        ToolLink().Close();
        return LiveData().MeasurementFrame.Red;
    }
    // The tool finds the sensor's TCP port in its settings file at start-up.
    void StoreSettingsBesideTool() {
        fs::copy_file(K4_TOOL_PATH, dir_ / "tool");
        // Points the settings file at dir_, beside the copied tool, so StorePanelSettings writes
        // where the copy looks.
        ToolSettings().PanelSettingsPath = (dir_ / "PanelSettings.cfg").string();
        SetCtrlVal(Panels().ConnectionPage, CONN_KIND, 1);
        SetCtrlVal(Panels().ConnectionPage, CONN_SERVER, std::string("127.0.0.1"));
        SetCtrlVal(Panels().ConnectionPage, CONN_PORTNUMBER, std::to_string(sensor_.tcpPort()));
        StorePanelSettings();
    }
    void Start(QProcess& process, const QString& program, const QStringList& args) {
        process.setProcessEnvironment(env_);
        // Separate channels keep standard error out of the lines FirstLine reads.
        process.setProcessChannelMode(QProcess::SeparateChannels);
        process.start(program, args);
        ASSERT_TRUE(process.waitForStarted(5000)) << program.toStdString() << " did not start";
    }
    // Asks org.a11y.Bus on the session bus for the accessibility bus address; false until the
    // launcher answers or while the new connection is down.
    bool ConnectAccessibilityBus() {
        QDBusConnection session = QDBusConnection::connectToBus(sessionAddress_, "k4-session");
        QDBusMessage reply = session.call(QDBusMessage::createMethodCall(
            "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress"));
        if (reply.type() != QDBusMessage::ReplyMessage)
            return false;
        a11y_ = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(reply.arguments().value(0).toString(), "k4-a11y"));
        return a11y_->isConnected();
    }

    QList<QVariant> Call(const Node& node, const QString& interface, const QString& method,
                         const QList<QVariant>& args = {}) {
        QDBusMessage call =
            QDBusMessage::createMethodCall(node.service, node.path, interface, method);
        call.setArguments(args);
        // Blocks for at most five seconds; an error reply or a timeout gives an empty list, which
        // every caller below treats as no answer.
        QDBusMessage reply = a11y_->call(call, QDBus::Block, 5000);
        return reply.type() == QDBusMessage::ReplyMessage ? reply.arguments() : QList<QVariant>{};
    }
    QString Name(const Node& node) {
        QList<QVariant> r =
            Call(node, "org.freedesktop.DBus.Properties", "Get", {Accessible, QString("Name")});
        return r.isEmpty() ? QString() : r[0].value<QDBusVariant>().variant().toString();
    }
    std::vector<Node> Children(const Node& node) {
        std::vector<Node> children;
        QList<QVariant> r = Call(node, Accessible, "GetChildren");
        if (r.isEmpty())
            return children;
        // GetChildren replies with an array of (bus name, object path) structures, read one by
        // one.
        const QDBusArgument list = r[0].value<QDBusArgument>();
        list.beginArray();
        while (!list.atEnd()) {
            QString service;
            QDBusObjectPath path;
            list.beginStructure();
            list >> service >> path;
            list.endStructure();
            children.push_back({service, path.path()});
        }
        list.endArray();
        return children;
    }
    bool Has(const Node& node, const QString& interface) {
        QList<QVariant> r = Call(node, Accessible, "GetInterfaces");
        return !r.isEmpty() && r[0].toStringList().contains(interface);
    }
    // Every object of the applications on the bus with this name.
    std::vector<Node> Named(const QString& name) {
        // Depth-first from the children of the registry root, one per application; every object
        // reached costs at least two blocking calls.
        std::vector<Node> found,
            open = Children({"org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root"});
        while (!open.empty()) {
            Node node = open.back();
            open.pop_back();
            if (Name(node) == name)
                found.push_back(node);
            for (const Node& child : Children(node))
                open.push_back(child);
        }
        return found;
    }
    QString Text(const Node& node) {
        // Offsets 0 to -1 ask for the whole text.
        QList<QVariant> r = Call(node, "org.a11y.atspi.Text", "GetText", {0, -1});
        return r.isEmpty() ? QString() : r[0].toString();
    }

    SimProcess sensor_;
    int red_ = 0;
    // Named by process id so runs in parallel processes get separate directories.
    fs::path dir_ = fs::path(testing::TempDir()) / ("access_bus_" + std::to_string(getpid()));
    QProcessEnvironment env_ = QProcessEnvironment::systemEnvironment();
    QProcess xServer_, sessionBus_, launcher_, tool_;
    QString sessionAddress_;
    std::unique_ptr<QDBusConnection> a11y_;
};

// GO pressed through its accessible action; the RED display then gives the
// sensor's red as its text, and said so when it changed.
TEST_F(AccessBus, ANumericDisplayGivesItsNumberAndTellsWhenItChanges) {
    ASSERT_NE(red_, 0) << "a red that the start value 0 cannot fake";
    TextEvents events;
    // Listening starts before GO is pressed so no change is missed; the empty service and path
    // take the signal from any sender and object.
    a11y_->connect(QString(), QString(), "org.a11y.atspi.Event.Object", "TextChanged", &events,
                   SLOT(take(QDBusMessage)));
    // Registers interest in text-changed events with the registry, since bridges may send only
    // event kinds some listener asked for.
    Call({"org.a11y.atspi.Registry", "/org/a11y/atspi/registry"}, "org.a11y.atspi.Registry",
         "RegisterEvent", {QString("object:text-changed")});
    std::vector<Node> go;
    // The tool needs time to start and show its window; the assignment keeps the last search
    // result for use after the wait.
    ASSERT_TRUE(Within(30, [&] { return !(go = Named("GO")).empty(); }))
        << "the tool's GO never appeared on the accessibility bus";
    // Several objects may carry the name RED, so all are kept and filtered below by what they
    // read.
    std::vector<Node> reds = Named("RED");
    ASSERT_FALSE(reds.empty());
    // Action 0 is GO's press; a failed call shows only as the wait below running out.
    Call(go[0], "org.a11y.atspi.Action", "DoAction", {0});

    const QString number = QString::number(red_);
    Node shown;
    ASSERT_TRUE(Within(20,
                       [&] {
                           // Only an object with the Text interface that reads exactly the decimal
                           // red counts; the last such one found is kept.
                           for (const Node& red : reds)
                               if (Has(red, "org.a11y.atspi.Text") && Text(red) == number)
                                   shown = red;
                           return !shown.path.isEmpty();
                       }))
        << "no display named RED read " << red_ << " over the bus";
    // The event may arrive after the text is readable, so it is waited for; it must come from the
    // same object, be an insert and carry the whole number.
    EXPECT_TRUE(Within(5, [&] {
        for (const TextEvents::Event& e : events.seen)
            if (e.path == shown.path && e.kind == "insert" && e.text == number)
                return true;
        return false;
    })) << "no text-changed event told the new number";
}

} // namespace

#include "access_bus_test.moc"
