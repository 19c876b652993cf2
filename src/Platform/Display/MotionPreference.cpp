#include <gio/gio.h>

#include "MotionPreference.h"

bool MotionPreference::reducesMotion()
{
    static GSettings *settings = [] () -> GSettings * {
        GSettingsSchemaSource *schemas = g_settings_schema_source_get_default();
        if (!schemas)
            return nullptr;
        GSettingsSchema *schema = g_settings_schema_source_lookup(schemas, "org.gnome.desktop.interface", TRUE);
        if (!schema)
            return nullptr;
        const bool hasKey = g_settings_schema_has_key(schema, "enable-animations");
        g_settings_schema_unref(schema);
        return hasKey ? g_settings_new("org.gnome.desktop.interface") : nullptr;
    }();
    return settings && !g_settings_get_boolean(settings, "enable-animations");
}
