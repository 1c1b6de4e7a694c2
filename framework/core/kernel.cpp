#include "framework/core/kernel.h"

#include <stdexcept>
#include <unordered_set>

#include "engine/core/game_object.h"
#include "framework/core/component.h"
#include "framework/core/kernel_internal_component.h"

namespace framework {

Kernel* Kernel::kernel = nullptr;

std::vector<SystemFactory>& SystemCatalog() {
  static std::vector<SystemFactory> catalog;
  return catalog;
}

Kernel::Kernel() { kernel = this; }

Kernel::~Kernel() {
  if (kernel == this) kernel = nullptr;
  std::unordered_set<Entry*> all;
  for (Queue* q : {&startQueue_, &updateQueue_, &updateQueueNext_, &fixedUpdateQueue_, &fixedUpdateQueueNext_,
                   &lateUpdateQueue_, &lateUpdateQueueNext_}) {
    all.insert(q->begin(), q->end());
    q->clear();
  }
  for (auto& [id, e] : behaviors_) all.insert(e);
  behaviors_.clear();
  for (Entry* e : all) delete e;
}

void Kernel::Awake() {
  gameObject()->AddComponent<KernelInternalComponent>();
  ScanSystems(SystemCatalog());
}

void Kernel::OnDestroy() {}

void Kernel::ScanSystems(const std::vector<SystemFactory>& catalog) {
  scanned_ = true;
  for (const SystemFactory& make : catalog) {
    std::unique_ptr<ISystem> sys = make();
    ISystem* raw = sys.get();
    systems_.push_back(std::move(sys));
    Type t = raw->GetType();
    auto put = [&](auto& map, auto* s) {
      if (!s) return;
      if (!map.emplace(t, s).second) {
        throw std::runtime_error("An item with the same key has already been added. Key: " + t->Name());
      }
    };
    put(awakes_, dynamic_cast<IAwake*>(raw));
    put(starts_, dynamic_cast<IStart*>(raw));
    put(updates_, dynamic_cast<IUpdate*>(raw));
    put(fixedUpdates_, dynamic_cast<IFixedUpdate*>(raw));
    put(lateUpdates_, dynamic_cast<ILateUpdate*>(raw));
  }
}

void Kernel::Add(std::shared_ptr<framework::Behaviour> behaviour) {
  framework::Behaviour* raw = behaviour.get();
  Type t = engine::TypeOfObject(*raw);
  auto find = [t](auto& map) -> decltype(map.begin()->second) {
    auto it = map.find(t);
    return it == map.end() ? nullptr : it->second;
  };
  if (IAwake* a = find(awakes_)) a->Run(raw);
  auto* e = new Entry;
  e->object = std::move(behaviour);
  e->raw = raw;
  e->start = find(starts_);
  e->update = find(updates_);
  e->late = find(lateUpdates_);
  e->fixed = find(fixedUpdates_);
  auto [it, inserted] = behaviors_.emplace(raw->instanceID, e);
  if (!inserted) {
    // The same id twice cannot happen with Identification; keep the first.
    delete e;
    return;
  }
  if (e->start) {
    startQueue_.push_back(e);
    ++e->refs;
  }
  if (e->update) {
    updateQueueNext_.push_back(e);
    ++e->refs;
  }
  if (e->fixed) {
    fixedUpdateQueueNext_.push_back(e);
    ++e->refs;
  }
  if (e->late) {
    lateUpdateQueueNext_.push_back(e);
    ++e->refs;
  }
}

void Kernel::Remove(int64_t instanceID) {
  auto it = behaviors_.find(instanceID);
  if (it == behaviors_.end()) return;
  Entry* e = it->second;
  behaviors_.erase(it);
  e->registered = false;
  Release(e);
}

void Kernel::Release(Entry* e) {
  if (e->object) released_.push_back(std::move(e->object));
  if (e->refs == 0 && !e->registered) delete e;
}

void Kernel::StartQueue() {
  // Starts made during the drain join it (the vector grows while walked).
  std::size_t i = 0;
  try {
    for (; i < startQueue_.size(); ++i) {
      Entry* e = startQueue_[i];
      --e->refs;
      if (e->registered) {
        e->start->Run(e->raw);
      } else if (e->refs == 0) {
        delete e;
      }
    }
  } catch (...) {
    startQueue_.erase(startQueue_.begin(), startQueue_.begin() + static_cast<long>(i + 1));
    throw;
  }
  startQueue_.clear();
}

template <class Sys>
void Kernel::RunQueue(Queue& current, Queue& next, Sys* Entry::*system) {
  std::size_t i = 0;
  const std::size_t n = current.size();
  try {
    for (; i < n; ++i) {
      Entry* e = current[i];
      if (!e->registered) {
        if (--e->refs == 0) delete e;
        continue;
      }
      next.push_back(e);
      if (e->raw->isActive) (e->*system)->Run(e->raw);
    }
  } catch (...) {
    // The pass ends here; the ids not yet taken wait for the next pass.
    current.erase(current.begin(), current.begin() + static_cast<long>(i + 1));
    throw;
  }
  current.clear();
  std::swap(current, next);
}

void Kernel::UpdatePass() {
  released_.clear();
  StartQueue();
  RunQueue(updateQueue_, updateQueueNext_, &Entry::update);
}

void Kernel::LateUpdatePass() { RunQueue(lateUpdateQueue_, lateUpdateQueueNext_, &Entry::late); }

void Kernel::FixedUpdatePass() { RunQueue(fixedUpdateQueue_, fixedUpdateQueueNext_, &Entry::fixed); }

}  // namespace framework
