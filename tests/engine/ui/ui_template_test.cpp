// UI trees written as templates (the form content ships pages in) come back whole.
#include <gtest/gtest.h>

#include "engine/templates/template.h"
#include "engine/ui/layout.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "support/engine_fixture.h"
#include "ui_test_helpers.h"

using namespace engine;

namespace {

class UITemplateTest : public vesk_test::EngineTest {};

// Takes a page through the whole path: JSON to template, template to live objects under a canvas,
// and live objects to a second copy. After each build the fields and the references between
// components are read back.
TEST_F(UITemplateTest, PageFromJsonKeepsRectsWidgetsAndReferences) {
  // The resolver below hands out a raw pointer to this sprite, so the shared pointer is kept for
  // the length of the test.
  auto sprite = std::make_shared<Sprite>();
  sprite->SetName("btn_bg");
  sprite->texture = std::make_shared<Texture2D>(4, 4);
  sprite->rect = {0, 0, 4, 4};
  const char* text = R"({
    "name": "Page",
    "transform": {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
    "components": [{"type": "VerticalLayoutGroup", "fields": {"padding": [10, 10, 20, 0], "spacing": 5}}],
    "children": [
      {"name": "OK",
       "transform": {"type": "RectTransform", "fields": {"sizeDelta": [200, 80], "anchoredPosition": [0, -40]}},
       "components": [
         {"type": "Image", "fields": {"sprite": {"asset": "Sprite", "name": "btn_bg"}, "color": [1, 0, 0, 1],
                                      "type": 3, "fillAmount": 0.5}},
         {"type": "Button", "fields": {"targetGraphic": {"path": "", "component": "Image"}}}]},
      {"name": "Label",
       "transform": {"type": "RectTransform", "fields": {"sizeDelta": [300, 40]}},
       "components": [{"type": "Text", "fields": {"text": "<color=red>开始</color>", "fontSize": 28, "margin": [65, 0, 0, 0]}}]},
      {"name": "Volume",
       "transform": {"type": "RectTransform"},
       "components": [{"type": "Slider", "fields": {"maxValue": 10, "wholeNumbers": true, "value": 7}}]}
    ]})";
  // Asset references in the JSON arrive here as a kind and a name, and the object returned is what
  // the field ends up pointing to. Any other pair gives null.
  auto tpl = Template::Parse("Page", text, [&](const std::string& kind, const std::string& name) -> Object* {
    return kind == "Sprite" && name == "btn_bg" ? sprite.get() : nullptr;
  });
  // The template is dereferenced on the way to the page, so a failed parse has to end the test
  // here.
  ASSERT_TRUE(tpl);
  RectTransform* canvas = vesk_test::OverlayCanvas("Canvas");
  GameObject* page = Instantiate(*tpl, canvas);
  ASSERT_TRUE(page);
  // The cast succeeds only if the "type" given in the JSON's transform entry decided which
  // transform was built.
  auto* rt = dynamic_cast<RectTransform*>(page->transform());
  ASSERT_TRUE(rt);
  EXPECT_EQ(rt->anchorMax(), Vector2(1, 1));
  // Padding is written as left, right, top, bottom, so the third number, 20, is the top.
  EXPECT_EQ(page->GetComponent<VerticalLayoutGroup>()->padding.top, 20);

  GameObject* ok = page->transform()->Find("OK")->gameObject();
  auto* img = ok->GetComponent<Image>();
  EXPECT_EQ(img->sprite(), sprite.get());
  // Enum fields are written as numbers, and the 3 in the JSON has to come back as Filled.
  EXPECT_EQ(img->type, Image::Type::Filled);
  EXPECT_FLOAT_EQ(img->fillAmount(), 0.5f);
  // An empty path in a reference means the object that holds it, so the button finds the Image
  // beside it.
  EXPECT_EQ(ok->GetComponent<Button>()->targetGraphic(), img);
  auto* okRect = dynamic_cast<RectTransform*>(ok->transform());
  EXPECT_EQ(okRect->sizeDelta(), Vector2(200, 80));

  auto* label = page->transform()->Find("Label")->gameObject()->GetComponent<Text>();
  // The label keeps its markup as written; tags are not stripped from the stored text.
  EXPECT_EQ(label->text(), "<color=red>开始</color>");
  EXPECT_FLOAT_EQ(label->margin().x, 65);
  // A value of 7 survives only if it is clamped against the maxValue of 10 from the same JSON and
  // not against a smaller maximum.
  EXPECT_FLOAT_EQ(page->transform()->Find("Volume")->gameObject()->GetComponent<Slider>()->value(), 7);

  // A copy of the live page is a page of its own: its button targets its own image.
  GameObject* copy = Instantiate(page, canvas);
  auto* copyOk = copy->transform()->Find("OK")->gameObject();
  // References inside the copied tree must be redirected to the copy. If the pointer were carried
  // over unchanged, the new button would act on the first page's image.
  EXPECT_EQ(copyOk->GetComponent<Button>()->targetGraphic(), copyOk->GetComponent<Image>());
  EXPECT_EQ(dynamic_cast<RectTransform*>(copyOk->transform())->anchoredPosition(), okRect->anchoredPosition());
}

}  // namespace
