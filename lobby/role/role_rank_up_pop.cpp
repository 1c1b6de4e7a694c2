/*
 * Fills the rank-up popup from the level rows before and after the change. Start binds the preview
 * and the close click; SetData then shows the hero, lights the stars, starts the new star's tween,
 * compares the grades pair by pair and starts the timer that reveals the button. OnClose hands the
 * model back to the pool before it disposes the view.
 */
#include "lobby/role/role_rank_up_pop.h"

#include "data/tables/config_handle.h"
#include "engine/core/transform.h"
#include "engine/tween/tween_shortcuts.h"
#include "framework/time/timer.h"
#include "lobby/role/role_grades.h"
#include "lobby/role/role_preview.h"
#include "ui/base/ui_pair.h"

namespace lobby {

VESK_REGISTER_TYPE_WITH(RoleRankUpPopRef, ui::UIBaseRef, [](auto& b) {
  using R = RoleRankUpPopRef;
  engine::SerializeField(b, "roleIcon", &R::roleIcon);
  engine::SerializeField(b, "roleCamera", &R::roleCamera);
  engine::SerializeField(b, "starList", &R::starList);
  engine::SerializeField(b, "arrIconList", &R::arrIconList);
  engine::SerializeField(b, "arrIconColorList", &R::arrIconColorList);
  engine::SerializeField(b, "arrRankList", &R::arrRankList);
  engine::SerializeField(b, "arrCanvasGroupList", &R::arrCanvasGroupList);
  engine::SerializeField(b, "button", &R::button);
});
VESK_REGISTER_TYPE(RoleRankUpPopLogic, ui::UIBaseLogic);
UI_LOGIC_START(RoleRankUpPopLogic);

void RoleRankUpPopRef::OnCreate() {
  UIBaseRef::OnCreate();
  ui::BindLogic(this, logic);
}

void RoleRankUpPopLogic::Start() {
  UIBaseLogic::Start();
  RoleRankUpPopRef* view = viewRef.Get();
  if (!view) return;
  RolePreview::Bind(view->renderTexture, view->roleCamera.Get(), view->roleIcon.Get());
  engine::Ref<RoleRankUpPopLogic> self(this);
  if (ui::UIButton* b = view->button.Get()) b->AddOnClickListener([self] { if (self) self->CloseOnClick(); }, true);
}

void RoleRankUpPopLogic::SetData(int32_t roleID, const data::Table::RoleLevelDefine& oldRow,
                                 const data::Table::RoleLevelDefine& newRow) {
  RoleRankUpPopRef* view = viewRef.Get();
  if (!view) return;
  // Hidden at every SetData, since a reused view may still show the button from its last use.
  if (ui::UIButton* b = view->button.Get()) b->gameObject()->SetActive(false);
  const auto& config = data::ConfigHandle::Config();
  if (const auto* role = config ? config->FindRoleByid(roleID) : nullptr) {
    RolePreview::Show(view->roleObj, view->roleCamera.Get(), role->uiModel);
  }
  // The last two digits of levelID are the rank: 305 gives 5, which lights stars 0 to 4 and pops
  // star 4.
  const int32_t rank = newRow.levelID % 100;
  for (size_t i = 0; i < view->starList.size(); ++i) {
    if (engine::GameObject* star = view->starList[i].Get()) {
      star->SetActive(static_cast<int32_t>(i) < rank);
      star->transform()->SetLocalScale({1, 1, 1});  // a popup closed mid-pop is reused
    }
  }
  // Rank 0 has no star to pop, and a rank beyond starList would index past its end.
  if (rank >= 1 && rank <= static_cast<int32_t>(view->starList.size())) {
    if (engine::GameObject* star = view->starList[static_cast<size_t>(rank - 1)].Get()) {
      engine::Transform* t = star->transform();
      t->SetLocalScale({0, 0, 0});
      // The star waits 0.5 s, grows to double size in 0.2 s, holds for 0.1 s and settles to normal
      // in 0.1 s. That ends at 0.9 s, just before the button appears at 1 s. The callback goes
      // through a Ref because the star may be gone by the time the first tween completes.
      engine::DOScale(t, 2.0f, 0.2f).SetDelay(0.5f).SetUpdate(true).OnComplete([t = engine::Ref<engine::Transform>(t)] {
        if (engine::Transform* s = t.Get()) engine::DOScale(s, 1.0f, 0.1f).SetDelay(0.1f).SetUpdate(true);
      });
    }
  }
  const std::vector<int32_t> before = GradesOf(oldRow), after = GradesOf(newRow);
  // The lists are filled in the editor and may be shorter than the grades need; a missing entry
  // becomes null instead of an out-of-range read.
  auto at = [](const auto& list, size_t i) { return i < list.size() ? list[i].Get() : nullptr; };
  for (size_t k = 0; k < before.size(); ++k) {
    engine::CanvasGroup* group = at(view->arrCanvasGroupList, k);
    if (before[k] == after[k]) {
      if (group) group->gameObject()->SetActive(false);
      continue;
    }
    // Each grade takes two neighbouring entries: k = 2 reads icons and ranks 4 (old) and 5 (new).
    SetArr(group, at(view->arrIconList, 2 * k), at(view->arrRankList, 2 * k), at(view->arrIconList, 2 * k + 1),
           at(view->arrRankList, 2 * k + 1), before[k], after[k]);
  }
  // The timer holds a Ref rather than the raw view pointer and tests it when it fires, as the
  // popup may have closed within the second.
  engine::Ref<RoleRankUpPopRef> shown(view);
  framework::Timer::Add(
      1.0f, framework::TimerType::UnscaledGametime, 1.0f, nullptr,
      [shown] {
        if (RoleRankUpPopRef* v = shown.Get(); v && v->button) v->button->gameObject()->SetActive(true);
      },
      this);
}

void RoleRankUpPopLogic::SetArr(engine::CanvasGroup* arrCanvasGroup, engine::Image* oldArrIcon, engine::Image* oldArrRank,
                                engine::Image* newArrIcon, engine::Image* newArrRank, int32_t oldRank, int32_t newRank) {
  RoleRankUpPopRef* view = viewRef.Get();
  if (!view) return;
  // Switched on explicitly, because an earlier use of the view may have hidden this group for an
  // unchanged grade.
  if (arrCanvasGroup) arrCanvasGroup->gameObject()->SetActive(true);
  ShowGrade(this, oldArrIcon, oldArrRank, view->arrIconColorList, oldRank);
  ShowGrade(this, newArrIcon, newArrRank, view->arrIconColorList, newRank);
}

void RoleRankUpPopLogic::OnClose() {
  if (RoleRankUpPopRef* view = viewRef.Get()) {
    RolePreview::Release(view->roleObj);
    view->Dispose();
  }
}

}  // namespace lobby
