// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop's secret store over the Secret Service API (libsecret): the
// mail server's password kept by the session's key ring, never in a file
// of ours.
#include <libsecret/secret.h>

#include <cstdlib>
#include <cstring>

#include "plat/secrets.h"

namespace plat {
namespace {

const SecretSchema* MailSchema() {
    static const SecretSchema schema = {
        "org.quobrix.MailServerPassword",
        SECRET_SCHEMA_NONE,
        {{"server", SECRET_SCHEMA_ATTRIBUTE_STRING}, {"user", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    return &schema;
}

constexpr int kBusBoundMs = 5000;

// Whether `method` of the bus lists "org.freedesktop.secrets", or the name
// has an owner: a store that runs, or one the bus starts on demand.
bool BusKnowsSecrets(GDBusConnection* bus, const char* method) {
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                  "org.freedesktop.DBus", method, nullptr, G_VARIANT_TYPE("(as)"),
                                                  G_DBUS_CALL_FLAGS_NONE, kBusBoundMs, nullptr, &error);
    if (reply == nullptr) {
        g_clear_error(&error);
        return false;
    }
    bool found = false;
    GVariantIter* names = nullptr;
    g_variant_get(reply, "(as)", &names);
    const gchar* name = nullptr;
    while (!found && g_variant_iter_next(names, "&s", &name)) found = std::strcmp(name, "org.freedesktop.secrets") == 0;
    g_variant_iter_free(names);
    g_variant_unref(reply);
    return found;
}

}  // namespace

bool SecretStoreRunning() {
    // Without a session bus address GLib would try to launch a bus of its own.
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address == nullptr || *address == '\0') return false;
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (bus == nullptr) {
        g_clear_error(&error);
        return false;
    }
    bool running = BusKnowsSecrets(bus, "ListNames") || BusKnowsSecrets(bus, "ListActivatableNames");
    g_object_unref(bus);
    return running;
}

bool StoreSecret(const char* server, const char* user, const char* secret) {
    if (!SecretStoreRunning()) return false;
    GError* error = nullptr;
    gboolean ok = secret_password_store_sync(MailSchema(), SECRET_COLLECTION_DEFAULT, "Quobrix mail server password",
                                             secret, nullptr, &error, "server", server, "user", user, nullptr);
    g_clear_error(&error);
    return ok != FALSE;
}

bool LookupSecret(const char* server, const char* user, char* out, size_t size, size_t* length) {
    *length = 0;
    if (size == 0) return false;
    out[0] = '\0';
    if (!SecretStoreRunning()) return false;
    GError* error = nullptr;
    // The store's copy comes in non-pageable memory and is wiped when freed.
    gchar* found = secret_password_lookup_nonpageable_sync(MailSchema(), nullptr, &error, "server", server, "user", user,
                                                           nullptr);
    g_clear_error(&error);
    if (found == nullptr) return false;
    size_t n = std::strlen(found);
    bool fits = n > 0 && n < size;
    if (fits) {
        std::memcpy(out, found, n + 1);
        *length = n;
    }
    secret_password_free(found);
    return fits;
}

}  // namespace plat
