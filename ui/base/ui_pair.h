#pragma once
// The pairing of a screen's view and logic. A pair is a view `FooRef` (derived from
// UIBaseRef, with a field `engine::Ref<FooLogic> logic`) and a logic `FooLogic`
// (derived from UIBaseLogic, with a field `engine::Ref<FooRef> viewRef`):
//
//   // foo.h
//   class FooLogic;
//   class FooRef : public ui::UIBaseRef {
//    public:
//     engine::Ref<FooLogic> logic;
//     void OnCreate() override;
//   };
//   class FooLogic : public ui::UIBaseLogic {
//    public:
//     engine::Ref<FooRef> viewRef;
//     void Start() override;  // optional; calls UIBaseLogic::Start() first
//   };
//
//   // foo.cpp
//   VESK_REGISTER_TYPE(FooRef, ui::UIBaseRef);      // plus its template fields
//   VESK_REGISTER_TYPE(FooLogic, ui::UIBaseLogic);
//   UI_LOGIC_START(FooLogic);                      // the start system FooLogicStart
//   UI_LOGIC_UPDATE(FooLogic);                     // optional: FooLogicUpdate, for a per-frame Update()
//   void FooRef::OnCreate() {
//     UIBaseRef::OnCreate();
//     ui::BindLogic(this, logic);
//   }
//
// The page manager runs OnCreate on every creation and reuse of the page, and a
// page's logic is disposed with it, so a parked page taken back gets a fresh logic.
// The logic's Start (the base wiring of the buttons) runs in the Kernel's next
// start pass. Cell views whose logic is a plain WorkBehaviour use the same helper;
// only `viewRef` is set then.
#include "framework/core/systems.h"

namespace ui {

// Adds a fresh logic to the view when `logic` is absent or disposed, then links
// both ways. Returns the logic.
template <class View, class Logic>
Logic* BindLogic(View* view, engine::Ref<Logic>& logic) {
  if (!logic) logic = view->template AddComponent<Logic>();
  Logic* l = logic.Get();
  if constexpr (requires { l->baseViewRef = view; }) l->baseViewRef = view;
  l->viewRef = view;
  return l;
}

}  // namespace ui

// The start system `<Logic>Start`, running the logic's Start once. Use in the
// logic's namespace, in its .cpp file.
#define UI_LOGIC_START(Logic)                                 \
  class Logic##Start : public ::framework::StartSystem<Logic> { \
   public:                                                      \
    void Start(Logic* self) override { self->Start(); }        \
  };                                                            \
  KERNEL_SYSTEM(Logic##Start)

// The update system `<Logic>Update`, running the logic's Update every frame. Use in
// the logic's namespace, in its .cpp file.
#define UI_LOGIC_UPDATE(Logic)                                  \
  class Logic##Update : public ::framework::UpdateSystem<Logic> { \
   public:                                                        \
    void Update(Logic* self) override { self->Update(); }         \
  };                                                              \
  KERNEL_SYSTEM(Logic##Update)
