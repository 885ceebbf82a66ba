// A stand-in desktop notification server for tests. On the session bus it
// owns org.freedesktop.Notifications, runs the command it is given, writes
// one JSON line for every notification it is asked to show or close to the
// record file, and exits with the command's status once the command ends.
//
//   notification_stub_server RECORD_FILE -- COMMAND [ARG...]
#include <gio/gio.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

// One GLib main loop drives everything: main exports the object, requests the bus name and runs
// the loop, OnNameAcquired starts the command, and OnChildExit stores its status and quits the
// loop. Because the command starts after the name is owned, its first D-Bus call already finds a
// server. OnMethod answers calls from the same loop in the meantime. The callbacks share one Stub,
// passed as user data, which lives on main's stack until the loop has ended. The argument types in
// this XML must agree with the tuple formats in OnMethod.
constexpr const char* kIntrospection = R"(
<node>
  <interface name="org.freedesktop.Notifications">
    <method name="GetCapabilities"><arg direction="out" type="as"/></method>
    <method name="Notify">
      <arg direction="in" type="s"/><arg direction="in" type="u"/><arg direction="in" type="s"/>
      <arg direction="in" type="s"/><arg direction="in" type="s"/><arg direction="in" type="as"/>
      <arg direction="in" type="a{sv}"/><arg direction="in" type="i"/>
      <arg direction="out" type="u"/>
    </method>
    <method name="CloseNotification"><arg direction="in" type="u"/></method>
    <method name="GetServerInformation">
      <arg direction="out" type="s"/><arg direction="out" type="s"/>
      <arg direction="out" type="s"/><arg direction="out" type="s"/>
    </method>
    <signal name="NotificationClosed"><arg type="u"/><arg type="u"/></signal>
  </interface>
</node>)";

// exitStatus starts at 1 so that a loop ended by a lost name or a failed spawn reports failure;
// OnChildExit replaces it with the command's result. nextId starts at 1 because 0 in a Notify call
// means that nothing is replaced.
struct Stub {
  std::string recordFile;
  std::vector<std::string> command;
  GMainLoop* loop = nullptr;
  guint nextId = 1;
  int exitStatus = 1;

  // Opens the file for appending and closes it again on return, so a line is written out before
  // OnMethod replies. A client that has its answer can read the record at once. Lines from an
  // earlier run stay in the file.
  void Record(const nlohmann::json& line) const {
    std::ofstream out(recordFile, std::ios::app);
    out << line.dump() << "\n";
  }
};

void OnMethod(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method, GVariant* parameters,
              GDBusMethodInvocation* invocation, gpointer data) {
  auto* stub = static_cast<Stub*>(data);
  const std::string name = method;
  if (name == "GetCapabilities") {
    const gchar* caps[] = {"body", nullptr};
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(^as)", caps));
  } else if (name == "GetServerInformation") {
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(ssss)", "stub", "gemglide-tests", "1", "1.2"));
  } else if (name == "Notify") {
    const gchar *app = nullptr, *icon = nullptr, *summary = nullptr, *body = nullptr;
    guint32 replaces = 0;
    gint32 timeout = 0;
    GVariant* actions = nullptr;
    GVariant* hints = nullptr;
    // The &s formats borrow strings from parameters, while @as and @a{sv} hand over new
    // references. That is why actions and hints are unreferenced below and the strings are not.
    g_variant_get(parameters, "(&su&s&s&s@as@a{sv}i)", &app, &replaces, &icon, &summary, &body, &actions, &hints,
                  &timeout);
    nlohmann::json line = {{"op", "Notify"}, {"app", app}, {"icon", icon}, {"summary", summary}, {"body", body}};
    guchar urgency = 1;
    // A missing hint, or one that is not a byte, leaves urgency out of the record; the default of
    // 1 is not written.
    if (g_variant_lookup(hints, "urgency", "y", &urgency)) line["urgency"] = urgency;
    g_variant_unref(actions);
    g_variant_unref(hints);
    // A call that replaces 7 is answered with 7 and leaves nextId alone; two new notifications in
    // a fresh stub get 1 and 2.
    const guint id = replaces ? replaces : stub->nextId++;
    line["id"] = id;
    stub->Record(line);
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", id));
  } else if (name == "CloseNotification") {
    guint32 id = 0;
    g_variant_get(parameters, "(u)", &id);
    stub->Record({{"op", "CloseNotification"}, {"id", id}});
    g_dbus_method_invocation_return_value(invocation, nullptr);
  } else {
    g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.UnknownMethod", method);
  }
}

void OnChildExit(GPid pid, gint status, gpointer data) {
  auto* stub = static_cast<Stub*>(data);
  // A command that exits with 3 makes the stub return 3. One ended by a signal has no exit code
  // and gives 1.
  stub->exitStatus = g_spawn_check_wait_status(status, nullptr) ? 0 : (WIFEXITED(status) ? WEXITSTATUS(status) : 1);
  g_spawn_close_pid(pid);
  g_main_loop_quit(stub->loop);
}

void OnNameAcquired(GDBusConnection*, const gchar*, gpointer data) {
  auto* stub = static_cast<Stub*>(data);
  std::vector<gchar*> argv;
  for (auto& a : stub->command) argv.push_back(a.data());
  argv.push_back(nullptr);
  GPid pid = 0;
  GError* error = nullptr;
  // Without DO_NOT_REAP_CHILD GLib would reap the child itself, and the child watch below could
  // not collect its status.
  if (!g_spawn_async(nullptr, argv.data(), nullptr,
                     static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD |
                                              G_SPAWN_CHILD_INHERITS_STDIN),
                     nullptr, nullptr, &pid, &error)) {
    std::fprintf(stderr, "notification_stub_server: %s\n", error->message);
    g_error_free(error);
    g_main_loop_quit(stub->loop);
    return;
  }
  g_child_watch_add(pid, OnChildExit, stub);
}

void OnNameLost(GDBusConnection*, const gchar* name, gpointer data) {
  std::fprintf(stderr, "notification_stub_server: cannot own %s\n", name);
  g_main_loop_quit(static_cast<Stub*>(data)->loop);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4 || std::string(argv[2]) != "--") {
    std::fprintf(stderr, "usage: notification_stub_server RECORD_FILE -- COMMAND [ARG...]\n");
    return 2;
  }
  Stub stub;
  stub.recordFile = argv[1];
  for (int i = 3; i < argc; ++i) stub.command.emplace_back(argv[i]);
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (!bus) {
    std::fprintf(stderr, "notification_stub_server: no session bus: %s\n", error->message);
    return 2;
  }
  GDBusNodeInfo* info = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
  static const GDBusInterfaceVTable vtable = {OnMethod, nullptr, nullptr, {nullptr}};
  // The object is exported before the name is requested, so a call sent as soon as the name
  // appears finds it.
  g_dbus_connection_register_object(bus, "/org/freedesktop/Notifications", info->interfaces[0], &vtable, &stub,
                                    nullptr, nullptr);
  stub.loop = g_main_loop_new(nullptr, FALSE);
  const guint owner = g_bus_own_name_on_connection(bus, "org.freedesktop.Notifications", G_BUS_NAME_OWNER_FLAGS_NONE,
                                                   OnNameAcquired, OnNameLost, &stub, nullptr);
  g_main_loop_run(stub.loop);
  g_bus_unown_name(owner);
  g_main_loop_unref(stub.loop);
  g_dbus_node_info_unref(info);
  g_object_unref(bus);
  return stub.exitStatus;
}
