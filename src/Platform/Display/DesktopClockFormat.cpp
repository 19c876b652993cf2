#include <gio/gio.h>

#include "DesktopClockFormat.h"
#include "PlatformInfo.h"

#include <cstring>

namespace DesktopClockFormat {

Hours desktopHours()
{
    // GNOME's schema is installed on many desktops that never show its clock (its default says
    // "24h" there too): only GNOME's own setting counts.
    if (!PlatformInfo::isGnomeDesktop())
        return Hours::unknown;
    static GSettings *settings = []() -> GSettings * {
        GSettingsSchemaSource *schemas = g_settings_schema_source_get_default();
        GSettingsSchema *schema = schemas ? g_settings_schema_source_lookup(schemas, "org.gnome.desktop.interface", TRUE)
                                          : nullptr;
        if (!schema)
            return nullptr;
        const bool hasKey = g_settings_schema_has_key(schema, "clock-format");
        g_settings_schema_unref(schema);
        return hasKey ? g_settings_new("org.gnome.desktop.interface") : nullptr;
    }();
    if (!settings)
        return Hours::unknown;
    gchar *format = g_settings_get_string(settings, "clock-format");
    const Hours hours = std::strcmp(format, "24h") == 0 ? Hours::twentyFour
                        : std::strcmp(format, "12h") == 0 ? Hours::twelve
                                                          : Hours::unknown;
    g_free(format);
    return hours;
}

} // namespace DesktopClockFormat
