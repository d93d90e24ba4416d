// Model icons: files in "modelico", one default per model type.
#include <cstring>

#include "config/model.h"
#include "misc.h"

#define ICON_DIR "modelico/"
#define NO_ICON "media/noicon.bmp"

const char* CONFIG_GetIcon(enum ModelType type)
{
    return type == MODELTYPE_PLANE ? ICON_DIR "plane.bmp" : ICON_DIR "heli.bmp";
}

const char* CONFIG_GetCurrentIcon(void)
{
    if (Model.icon[0])
        return fexists(Model.icon) ? Model.icon : NO_ICON;
    return CONFIG_GetIcon(Model.type);
}

int CONFIG_ParseIconName(char* name, const char* value)
{
    // The name must stay a file of the icon folder and fit the record
    // with the folder in front.
    const size_t len = strlen(value);
    name[0] = '\0';
    if (len > MODEL_ICON_NAME_MAX || strchr(value, '/') || strstr(value, ".."))
        return 0;
    memcpy(name, ICON_DIR, sizeof(ICON_DIR) - 1);
    memcpy(name + sizeof(ICON_DIR) - 1, value, len + 1);
    return 1;
}
