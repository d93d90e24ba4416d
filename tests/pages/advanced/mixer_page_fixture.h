#pragma once
// The stage of the advanced mixer page tests: an eight-channel aeroplane
// in advanced mode with one Simple mixer on each of the first four
// channels, the "Mixer" page opened from the model menu, and helpers that
// read what the selected object shows.
#include "config/model.h"
#include "curves.h"
#include "inputs.h"
#include "mixer.h"
#include "pages/128x64x1/advanced/mixer_advanced.h"
#include "pages/128x64x1/page_storage.h"
#include "pages/page_fixture.h"
#include "support/console_capture.h"

namespace mixer_test {

class MixerPageTest : public page_test::PageTest {
  protected:
    void SetUp() override
    {
        PageTest::SetUp();
        MIXPAGE_ForgetRow();
        Model.mixer_mode = MIXER_ADVANCED;
        Model.type = MODELTYPE_PLANE;
        Model.num_channels = 8;
        for (unsigned ch = 0; ch < NUM_OUT_CHANNELS; ch++)
            MIXER_SetDefaultLimit(&Model.limits[ch]);
        for (unsigned ch = 0; ch < 4; ch++)
            add_mixer(ch + 1, ch, 100);
        for (unsigned ch = 0; ch < 4; ch++)
            Model.templates[ch] = MIXERTEMPLATE_SIMPLE;
    }

    // A Simple-style mixer appended to the model's table.
    static struct Mixer* add_mixer(unsigned src, unsigned dest, s8 scalar)
    {
        for (unsigned i = 0; i < NUM_MIXERS; i++) {
            struct Mixer* m = &Model.mixers[i];
            if (m->src)
                continue;
            memset(m, 0, sizeof(*m));
            MIXER_InitMixer(m, dest);
            m->src = (u8)src;
            m->scalar = scalar;
            return m;
        }
        return nullptr;
    }

    void open_list()
    {
        start();
        PAGE_ChangeByID(PAGEID_MIXER, 0);
        run(200);
    }
    // The list, then the template button of list row `row` pressed.
    void open_editor(int row)
    {
        open_list();
        taps(BUT_DOWN, 2 * row + 1);
        tap(BUT_ENTER);
        run(100);
    }

    // What the selected object shows: a button's or label's text, a text
    // select's value; "" with nothing selected.
    static std::string shown(guiObject_t* obj)
    {
        if (!obj)
            return "";
        switch (obj->Type) {
        case Button: {
            guiButton_t* b = (guiButton_t*)obj;
            return b->strCallback ? b->strCallback(obj, b->cb_data) : (const char*)b->cb_data;
        }
        case Label: {
            guiLabel_t* l = (guiLabel_t*)obj;
            return l->strCallback ? l->strCallback(obj, l->cb_data) : (const char*)l->cb_data;
        }
        case TextSelect: {
            guiTextSelect_t* t = (guiTextSelect_t*)obj;
            return t->ValueCB(obj, 0, t->cb_data);
        }
        default:
            return "";
        }
    }
    static std::string sel() { return shown(GUI_GetSelected()); }
    // Down until the selection shows `text`; false when it never does.
    bool down_to(const std::string& text, int limit = 30)
    {
        for (int i = 0; i < limit; i++) {
            if (sel() == text)
                return true;
            tap(BUT_DOWN);
        }
        return sel() == text;
    }
    // The label shown just above the selected select (its row's name).
    static std::string row_label()
    {
        guiObject_t* s = GUI_GetSelected();
        if (!s)
            return "";
        std::string found;
        guiObject_t* parent = GUI_FindScrollableParent(s);
        for (guiObject_t* o = parent ? GUI_ScrollableChildren(parent) : objHEAD; o; o = o->next)
            if (o->Type == Label && o->box.y < s->box.y && o->box.x == s->box.x)
                found = shown(o);
        return found;
    }
    // Down until the select under the label `label` is selected.
    bool down_to_row(const std::string& label, int limit = 30)
    {
        for (int i = 0; i < limit; i++) {
            if (row_label() == label && GUI_GetSelected()->Type == TextSelect)
                return true;
            tap(BUT_DOWN);
        }
        return false;
    }

    static struct mixer_page* mp() { return &pagemem.u.mixer_page; }
    static int mixers_of(unsigned ch, struct Mixer* out) { return MIXER_GetMixers((int)ch, out, 10); }
};

}  // namespace mixer_test
