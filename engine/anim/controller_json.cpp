/*
 * Converts animator controllers to and from JSON. Loading builds in dependency order: parameters,
 * then clips into a map by name, then layers, whose states look their clips up there and whose
 * transitions are resolved only once the layer's states have their indices. In memory a transition
 * target and a default state are positions in the layer's state list, while in text they are state
 * names, so both directions translate between the two. One set of name tables serves reading and
 * writing, which keeps the spellings equal on both sides.
 */
#include "engine/anim/controller_json.h"

#include <algorithm>
#include <map>
#include <string>

#include "engine/anim/curve_field.h"
#include "engine/core/log.h"

namespace engine {
namespace {

using nlohmann::json;

// The position of a name is the ClipProperty value itself: ClipFromJson casts the index to the
// enum and the writer indexes back with it. Reordering this table without the enum would bind
// curves to other properties, and a ninth name also needs the loop bound of 8 in ClipFromJson
// raised.
const char* const kProperties[] = {"LocalPositionX", "LocalPositionY", "LocalPositionZ", "LocalScaleX",
                                   "LocalScaleY",    "LocalScaleZ",    "LocalEulerZ",    "Active"};
const std::map<std::string, AnimatorControllerParameterType> kParamTypes = {
    {"Float", AnimatorControllerParameterType::Float},
    {"Int", AnimatorControllerParameterType::Int},
    {"Bool", AnimatorControllerParameterType::Bool},
    {"Trigger", AnimatorControllerParameterType::Trigger}};
const std::map<std::string, AnimatorConditionMode> kModes = {
    {"If", AnimatorConditionMode::If},         {"IfNot", AnimatorConditionMode::IfNot},
    {"Greater", AnimatorConditionMode::Greater}, {"Less", AnimatorConditionMode::Less},
    {"Equals", AnimatorConditionMode::Equals},   {"NotEqual", AnimatorConditionMode::NotEqual}};

// Str, Num, Flag and List treat a missing key and a value of the wrong type alike and give the
// fallback, so a badly typed field doesn't throw. On a JSON value that isn't an object, find gives
// end(), which leads to the fallback too.
std::string Str(const json& j, const char* key) {
  auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}
float Num(const json& j, const char* key, float fallback) {
  auto it = j.find(key);
  return it != j.end() && it->is_number() ? it->get<float>() : fallback;
}
bool Flag(const json& j, const char* key, bool fallback) {
  auto it = j.find(key);
  return it != j.end() && it->is_boolean() ? it->get<bool>() : fallback;
}
// Gives a reference into `j` or to one static empty array, so callers can loop without a null
// check; the former is good only while `j` lives.
const json& List(const json& j, const char* key) {
  static const json kEmpty = json::array();
  auto it = j.find(key);
  return it != j.end() && it->is_array() ? *it : kEmpty;
}
// Reverse lookup by walking the map; a value it doesn't hold gives an empty string.
template <class Map>
std::string NameOf(const Map& m, typename Map::mapped_type v) {
  for (const auto& [k, x] : m) {
    if (x == v) return k;
  }
  return {};
}

std::shared_ptr<AnimationClip> ClipFromJson(const json& j) {
  auto clip = std::make_shared<AnimationClip>(Str(j, "name"), Num(j, "length", 0), Flag(j, "loop", false));
  for (const json& c : List(j, "curves")) {
    if (!c.is_object()) continue;
    std::string prop = Str(c, "property");
    int p = -1;
    for (int i = 0; i < 8; ++i) {
      if (prop == kProperties[i]) p = i;
    }
    if (p < 0) {
      Debug::LogError("Animation clip " + clip->name() + ": unknown property \"" + prop + "\"");
      continue;
    }
    clip->AddBinding({Str(c, "path"), static_cast<ClipProperty>(p), AnimationCurve(KeysFromJson(List(c, "keys")))});
  }
  return clip;
}

// `states` must already hold the whole layer, because names become indices here. An unknown
// destination drops the whole transition.
std::vector<AnimatorStateTransition> TransitionsFromJson(const json& list, const std::map<std::string, int>& states,
                                                         const std::string& where) {
  std::vector<AnimatorStateTransition> out;
  for (const json& t : list) {
    if (!t.is_object()) continue;
    auto dest = states.find(Str(t, "to"));
    if (dest == states.end()) {
      Debug::LogError("Animator controller: transition from " + where + " to unknown state \"" + Str(t, "to") + "\"");
      continue;
    }
    AnimatorStateTransition tr;
    tr.destinationState = dest->second;
    tr.hasExitTime = Flag(t, "hasExitTime", false);
    tr.exitTime = Num(t, "exitTime", 1);
    tr.duration = Num(t, "duration", 0);
    for (const json& c : List(t, "conditions")) {
      auto mode = kModes.find(Str(c, "mode"));
      if (mode == kModes.end()) continue;
      tr.conditions.push_back({mode->second, Str(c, "parameter"), Num(c, "threshold", 0)});
    }
    out.push_back(std::move(tr));
  }
  return out;
}

json TransitionsToJson(const std::vector<AnimatorStateTransition>& list, const AnimatorControllerLayer& layer) {
  json out = json::array();
  for (const auto& t : list) {
    // An index outside the layer has no name to write: with 3 states, 0 to 2 are written and -1 or
    // 3 are left out.
    if (t.destinationState < 0 || t.destinationState >= static_cast<int>(layer.states.size())) continue;
    json conds = json::array();
    for (const auto& c : t.conditions) conds.push_back({{"mode", NameOf(kModes, c.mode)}, {"parameter", c.parameter}, {"threshold", c.threshold}});
    out.push_back({{"to", layer.states[t.destinationState].name},
                   {"conditions", conds},
                   {"hasExitTime", t.hasExitTime},
                   {"exitTime", t.exitTime},
                   {"duration", t.duration}});
  }
  return out;
}

}  // namespace

std::shared_ptr<AnimatorController> AnimatorControllerFromJson(const json& j) {
  auto c = std::make_shared<AnimatorController>();
  if (!j.is_object()) return c;
  for (const json& p : List(j, "parameters")) {
    auto type = kParamTypes.find(Str(p, "type"));
    // An entry that isn't an object ends here too, as its name and type both read as empty.
    if (Str(p, "name").empty() || type == kParamTypes.end()) {
      Debug::LogError("Animator controller: bad parameter " + p.dump());
      continue;
    }
    AnimatorControllerParameter param{Str(p, "name"), type->second};
    auto d = p.find("default");
    if (d != p.end() && d->is_boolean()) param.defaultBool = d->get<bool>();
    // A number sets both numeric defaults whatever the declared type, the int cut toward zero: 2.7
    // gives defaultInt 2.
    if (d != p.end() && d->is_number()) {
      param.defaultFloat = d->get<float>();
      param.defaultInt = static_cast<int>(param.defaultFloat);
    }
    c->parameters.push_back(param);
  }
  std::map<std::string, std::shared_ptr<AnimationClip>> clips;
  for (const json& cj : List(j, "clips")) {
    // A later clip of the same name replaces the earlier one.
    if (cj.is_object()) clips[Str(cj, "name")] = ClipFromJson(cj);
  }
  for (const json& lj : List(j, "layers")) {
    if (!lj.is_object()) continue;
    AnimatorControllerLayer layer;
    if (!Str(lj, "name").empty()) layer.name = Str(lj, "name");
    std::map<std::string, int> index;
    for (const json& sj : List(lj, "states")) {
      if (!sj.is_object() || Str(sj, "name").empty()) continue;
      AnimatorState s;
      s.name = Str(sj, "name");
      s.speed = Num(sj, "speed", 1);
      // An empty clip name means a state without motion and isn't logged; the writer emits an
      // empty string for such a state, so it loads back the same.
      if (std::string clip = Str(sj, "clip"); !clip.empty()) {
        auto it = clips.find(clip);
        if (it != clips.end()) {
          s.motion = it->second;
        } else {
          Debug::LogError("Animator controller: state " + s.name + " plays unknown clip \"" + clip + "\"");
        }
      }
      index[s.name] = static_cast<int>(layer.states.size());
      layer.states.push_back(std::move(s));
    }
    // A second pass, since a transition may name a state further down the list. Its skip test must
    // match the first pass, because `i` counts only accepted entries: with a nameless entry
    // between A and B, B is still layer.states[1].
    std::size_t i = 0;
    for (const json& sj : List(lj, "states")) {
      if (!sj.is_object() || Str(sj, "name").empty()) continue;
      layer.states[i].transitions = TransitionsFromJson(List(sj, "transitions"), index, layer.states[i].name);
      ++i;
    }
    layer.anyStateTransitions = TransitionsFromJson(List(lj, "anyState"), index, "any state");
    // A missing or unknown default name falls back to state 0.
    auto def = index.find(Str(lj, "default"));
    layer.defaultState = def != index.end() ? def->second : 0;
    c->layers.push_back(std::move(layer));
  }
  return c;
}

json AnimatorControllerToJson(const AnimatorController& c) {
  json params = json::array();
  for (const auto& p : c.parameters) {
    // Each branch is wrapped in json first. Bare bool, int and float would convert to a common
    // float, so a Bool's true would be written as 1.0 and load back as a numeric default.
    json d = p.type == AnimatorControllerParameterType::Bool ? json(p.defaultBool)
             : p.type == AnimatorControllerParameterType::Int ? json(p.defaultInt)
                                                               : json(p.defaultFloat);
    params.push_back({{"name", p.name}, {"type", NameOf(kParamTypes, p.type)}, {"default", d}});
  }
  json clips = json::array();
  // Clips are told apart by address, so one listed more than once is written once.
  std::vector<const AnimationClip*> seen;
  for (const AnimationClip* clip : c.animationClips()) {
    if (std::find(seen.begin(), seen.end(), clip) != seen.end()) continue;
    seen.push_back(clip);
    json curves = json::array();
    for (const ClipBinding& b : clip->bindings()) {
      curves.push_back({{"path", b.path},
                        {"property", kProperties[static_cast<int>(b.property)]},
                        {"keys", KeysToJson(b.curve.keys())}});
    }
    clips.push_back({{"name", clip->name()}, {"length", clip->length()}, {"loop", clip->isLooping()}, {"curves", curves}});
  }
  json layers = json::array();
  for (const auto& l : c.layers) {
    json states = json::array();
    for (const auto& s : l.states) {
      states.push_back({{"name", s.name},
                        {"clip", s.motion ? s.motion->name() : std::string()},
                        {"speed", s.speed},
                        {"transitions", TransitionsToJson(s.transitions, l)}});
    }
    std::string def = l.defaultState >= 0 && l.defaultState < static_cast<int>(l.states.size()) ? l.states[l.defaultState].name : "";
    layers.push_back({{"name", l.name}, {"default", def}, {"states", states}, {"anyState", TransitionsToJson(l.anyStateTransitions, l)}});
  }
  return {{"parameters", params}, {"clips", clips}, {"layers", layers}};
}

}  // namespace engine
