#include "GnomeInputSources.h"

#include <QByteArrayList>

#include <gio/gio.h>

namespace {

struct GnomeSettingsFree {
    void operator()(GSettings *settings) const { g_object_unref(settings); }
    void operator()(GVariant *value) const { g_variant_unref(value); }
    void operator()(GSettingsSchema *schema) const { g_settings_schema_unref(schema); }
};

} // namespace

WaylandKeymap GnomeInputSources::keymap()
{
    GSettingsSchemaSource *source = g_settings_schema_source_get_default();
    const std::unique_ptr<GSettingsSchema, GnomeSettingsFree> schema(
        source ? g_settings_schema_source_lookup(source, "org.gnome.desktop.input-sources", TRUE) : nullptr);
    // Without the schema, g_settings_new would end the process.
    if (!schema)
        return {};
    const std::unique_ptr<GSettings, GnomeSettingsFree> settings(g_settings_new_full(schema.get(), nullptr, nullptr));
    const std::unique_ptr<GVariant, GnomeSettingsFree> sources(g_settings_get_value(settings.get(), "sources"));
    QByteArrayList layouts, variants;
    GVariantIter iter;
    g_variant_iter_init(&iter, sources.get());
    const gchar *type = nullptr;
    const gchar *id = nullptr;
    while (g_variant_iter_next(&iter, "(&s&s)", &type, &id)) {
        if (qstrcmp(type, "xkb") != 0)
            return {};
        const QByteArray layout(id);
        const qsizetype plus = layout.indexOf('+');
        layouts << (plus < 0 ? layout : layout.left(plus));
        variants << (plus < 0 ? QByteArray() : layout.mid(plus + 1));
    }
    if (layouts.isEmpty())
        return {};
    gchar **options = g_settings_get_strv(settings.get(), "xkb-options");
    QByteArrayList optionList;
    for (gchar **option = options; option && *option; ++option)
        optionList << QByteArray(*option);
    g_strfreev(options);
    return WaylandKeymap::fromNames(layouts.join(','), variants.join(','), optionList.join(','));
}
