// Field descriptors of every row and structure type, in declaration order.
#include "data/tables/schema.h"

namespace data::Table {

// Pairs a member pointer with the member's own spelling, so a descriptor's text and storage cannot
// drift apart: with Row = Item, VESK_FIELD(num) becomes MakeField<&Item::num>("num"). It needs a
// Row alias in the enclosing function, and a name that Row lacks fails to compile. Renaming a
// member also changes the text in its descriptor.
#define VESK_FIELD(member) MakeField<&Row::member>(#member)

// A call to SchemaOf<Item>() lands in this specialization. The static inside is built on the first
// call, once even if several threads arrive together, and later calls return the same object, so a
// caller may keep the reference instead of copying the schema. The other specializations work the
// same way.
template <>
const RecordSchema<Item>& SchemaOf<Item>() {
  using Row = Item;
  // The list is written by hand, so a member added to Item needs its own line here to get a
  // descriptor. Types need no such upkeep, since the member pointer carries them: int32_t for id,
  // int64_t for num.
  static const RecordSchema<Row> schema{"Item", {
    VESK_FIELD(type),
    VESK_FIELD(id),
    VESK_FIELD(num),
  }};
  // Returning a reference to a local works because the local is static and outlives the call;
  // without static the reference would dangle.
  return schema;
}

template <>
const RecordSchema<EntryAttribute>& SchemaOf<EntryAttribute>() {
  using Row = EntryAttribute;
  // params1 to params5 are separate float members, not an array, so each has its own line and a
  // sixth would need both a member and an entry.
  static const RecordSchema<Row> schema{"EntryAttribute", {
    VESK_FIELD(type),
    VESK_FIELD(params1),
    VESK_FIELD(params2),
    VESK_FIELD(params3),
    VESK_FIELD(params4),
    VESK_FIELD(params5),
  }};
  return schema;
}

template <>
const RecordSchema<BattleTaskCondition>& SchemaOf<BattleTaskCondition>() {
  using Row = BattleTaskCondition;
  // The number in a name is not its place in the list: counting from 0, params1 is at position 2
  // here, after type and schedule, but at position 1 in EntryAttribute. Keep the order of the
  // struct when inserting a field.
  static const RecordSchema<Row> schema{"BattleTaskCondition", {
    VESK_FIELD(type),
    VESK_FIELD(schedule),
    VESK_FIELD(params1),
    VESK_FIELD(params2),
    VESK_FIELD(params3),
  }};
  return schema;
}

template <>
const RecordSchema<ActiveSkillDefine>& SchemaOf<ActiveSkillDefine>() {
  using Row = ActiveSkillDefine;
  // The identifier is spelled ID in this schema and in those of SkillResourcesDefine and
  // GeneralSkillDefine, while SoundDefine, for example, has id. Case counts twice, in the C++
  // member and in the text built from it.
  static const RecordSchema<Row> schema{"ActiveSkillDefine", {
    VESK_FIELD(ID),
    VESK_FIELD(level),
    VESK_FIELD(attack),
    VESK_FIELD(attackRange),
    VESK_FIELD(probability),
    VESK_FIELD(cd),
    VESK_FIELD(duration),
    VESK_FIELD(projectileSpeed),
    VESK_FIELD(projectileNum),
    VESK_FIELD(specialProperties),
    VESK_FIELD(synthesis),
    VESK_FIELD(compositetarget),
    VESK_FIELD(resourceId),
    VESK_FIELD(upgradeDescription),
    VESK_FIELD(distanceKnockback),
  }};
  return schema;
}

template <>
const RecordSchema<SkillResourcesDefine>& SchemaOf<SkillResourcesDefine>() {
  using Row = SkillResourcesDefine;
  // This string names the row type. ReadTableJson picks a table by TableTraits<Row>::name, not by
  // this text, so both need a look when a table is renamed.
  static const RecordSchema<Row> schema{"SkillResourcesDefine", {
    VESK_FIELD(ID),
    VESK_FIELD(maxLevel),
    VESK_FIELD(icon),
    VESK_FIELD(name),
    VESK_FIELD(towards),
    VESK_FIELD(weight),
    VESK_FIELD(sprite),
    VESK_FIELD(prefabs),
    VESK_FIELD(link),
    VESK_FIELD(atlasTxt),
  }};
  return schema;
}

template <>
const RecordSchema<GeneralSkillDefine>& SchemaOf<GeneralSkillDefine>() {
  using Row = GeneralSkillDefine;
  // projectileSpeedBonus, durationBonus, cdBonus, exincreased and goldincrease occur in the
  // RoleBaseDefine schema too. The descriptors are still independent, each bound to a member of
  // its own row type, so a rename has to be made in both types if the names are to stay alike.
  static const RecordSchema<Row> schema{"GeneralSkillDefine", {
    VESK_FIELD(ID),
    VESK_FIELD(level),
    VESK_FIELD(hPBonus),
    VESK_FIELD(hPProportion),
    VESK_FIELD(liferecoveryBonus),
    VESK_FIELD(armorBonus),
    VESK_FIELD(moveSpeedBonus),
    VESK_FIELD(attackBonus),
    VESK_FIELD(projectileSpeedBonus),
    VESK_FIELD(durationBonus),
    VESK_FIELD(attackRangeBonus),
    VESK_FIELD(cdBonus),
    VESK_FIELD(projectileNumBonus),
    VESK_FIELD(pickingregionBonus),
    VESK_FIELD(luckyincrease),
    VESK_FIELD(exincreased),
    VESK_FIELD(goldincrease),
    VESK_FIELD(resourceId),
    VESK_FIELD(upgradeDescription),
  }};
  return schema;
}

template <>
const RecordSchema<LanguagesDefine>& SchemaOf<LanguagesDefine>() {
  using Row = LanguagesDefine;
  // Each language is a member of the row, so a further one takes a new member and a new line here.
  // ReadTableSources can feed this table from several files, and the rows of all of them have this
  // one shape.
  static const RecordSchema<Row> schema{"LanguagesDefine", {
    VESK_FIELD(id),
    VESK_FIELD(chinese),
    VESK_FIELD(english),
    VESK_FIELD(chineseTraditional),
    VESK_FIELD(japanese),
    VESK_FIELD(korean),
  }};
  return schema;
}

template <>
const RecordSchema<TextFormatDefine>& SchemaOf<TextFormatDefine>() {
  using Row = TextFormatDefine;
  static const RecordSchema<Row> schema{"TextFormatDefine", {
    VESK_FIELD(classID),
    VESK_FIELD(type1),
    VESK_FIELD(type2),
    VESK_FIELD(type3),
    VESK_FIELD(type4),
    VESK_FIELD(type5),
  }};
  return schema;
}

// Where a specialization stands in this file has no effect on table order, which TableNames takes
// from Config::ForEachTable.
template <>
const RecordSchema<SoundDefine>& SchemaOf<SoundDefine>() {
  using Row = SoundDefine;
  static const RecordSchema<Row> schema{"SoundDefine", {
    VESK_FIELD(id),
    VESK_FIELD(volume),
    VESK_FIELD(name),
  }};
  return schema;
}

template <>
const RecordSchema<LevelDefine>& SchemaOf<LevelDefine>() {
  using Row = LevelDefine;
  // chapter comes before id here, so code must not take the first descriptor for the row's id.
  // ItemDropPoolDefine, for one, has no id at all.
  static const RecordSchema<Row> schema{"LevelDefine", {
    VESK_FIELD(chapter),
    VESK_FIELD(id),
    VESK_FIELD(difficulty),
    VESK_FIELD(unlock),
    VESK_FIELD(maxTime),
    VESK_FIELD(rewardCoefficient),
    VESK_FIELD(idleReward),
    VESK_FIELD(normalStageTime),
    VESK_FIELD(monsters),
    VESK_FIELD(interval),
    VESK_FIELD(maxNumber),
    VESK_FIELD(bossStageTime),
    VESK_FIELD(boss),
    VESK_FIELD(boxModel),
    VESK_FIELD(boxProbability),
    VESK_FIELD(boxJudge),
    VESK_FIELD(boxMax),
    VESK_FIELD(specialTime),
    VESK_FIELD(specialKind),
    VESK_FIELD(specialMonsters),
    VESK_FIELD(specialNumber),
    VESK_FIELD(specialKeeptime),
    VESK_FIELD(threshold),
    VESK_FIELD(rewardLevel),
    VESK_FIELD(rewardNum),
    VESK_FIELD(rewardMaterial),
    VESK_FIELD(rewardMaterialNum),
    VESK_FIELD(sence),
    VESK_FIELD(name),
    VESK_FIELD(icon),
  }};
  return schema;
}

template <>
const RecordSchema<LevelPropsDefine>& SchemaOf<LevelPropsDefine>() {
  using Row = LevelPropsDefine;
  // The list ends in a comma, which C++ allows, so a field can be appended or moved without
  // touching its neighbours.
  static const RecordSchema<Row> schema{"LevelPropsDefine", {
    VESK_FIELD(kind),
    VESK_FIELD(id),
    VESK_FIELD(type),
    VESK_FIELD(experience),
    VESK_FIELD(gold),
    VESK_FIELD(duration),
    VESK_FIELD(recoverHP),
    VESK_FIELD(count),
    VESK_FIELD(damage),
    VESK_FIELD(weight),
    VESK_FIELD(luck),
    VESK_FIELD(icon),
    VESK_FIELD(atlasTxt),
    VESK_FIELD(name),
    VESK_FIELD(atlasIcon),
  }};
  return schema;
}

template <>
const RecordSchema<ItemDropPoolDefine>& SchemaOf<ItemDropPoolDefine>() {
  using Row = ItemDropPoolDefine;
  static const RecordSchema<Row> schema{"ItemDropPoolDefine", {
    VESK_FIELD(rewardLevel),
    VESK_FIELD(propId),
    VESK_FIELD(expect),
  }};
  return schema;
}

template <>
const RecordSchema<UpgradeDefine>& SchemaOf<UpgradeDefine>() {
  using Row = UpgradeDefine;
  // EXP is upper-case in the row type, so the descriptor's text is "EXP" and would not compare
  // equal to "exp".
  static const RecordSchema<Row> schema{"UpgradeDefine", {
    VESK_FIELD(id),
    VESK_FIELD(EXP),
  }};
  return schema;
}

// This table is a single record: ReadTableSources throws unless Consts holds exactly one row, then
// hands front() to ConstsFault. None of the fields is an id, so there is no key to tell several
// rows apart.
template <>
const RecordSchema<ConstsDefine>& SchemaOf<ConstsDefine>() {
  using Row = ConstsDefine;
  static const RecordSchema<Row> schema{"ConstsDefine", {
    VESK_FIELD(Border),
    VESK_FIELD(DestructiblesBorder),
    VESK_FIELD(MaxSkillNum),
    VESK_FIELD(MaxExpNum),
    VESK_FIELD(ShieldMandatory),
    VESK_FIELD(ShrinkingRatio),
    VESK_FIELD(MonsterDensity),
    VESK_FIELD(ResurrectionKnockbackDistance),
    VESK_FIELD(UpgradeKnockbackDistance),
  }};
  return schema;
}

template <>
const RecordSchema<MonsterDefine>& SchemaOf<MonsterDefine>() {
  using Row = MonsterDefine;
  // projectionInterval starts unlike its neighbours projectileCount and projectileSpeed. Source
  // rows must use exactly this spelling, since an unknown field is an error there.
  static const RecordSchema<Row> schema{"MonsterDefine", {
    VESK_FIELD(id),
    VESK_FIELD(type),
    VESK_FIELD(hp),
    VESK_FIELD(speed),
    VESK_FIELD(damage),
    VESK_FIELD(damageCd),
    VESK_FIELD(dropPool),
    VESK_FIELD(dropRate),
    VESK_FIELD(projectileCount),
    VESK_FIELD(projectionInterval),
    VESK_FIELD(projectileSpeed),
    VESK_FIELD(ignoreCollision),
    VESK_FIELD(allowAttract),
    VESK_FIELD(allowKnockback),
    VESK_FIELD(allowFreeze),
    VESK_FIELD(mass),
    VESK_FIELD(decelerationFactor),
    VESK_FIELD(path),
    VESK_FIELD(zoom),
  }};
  return schema;
}

template <>
const RecordSchema<endlessPatternDefine>& SchemaOf<endlessPatternDefine>() {
  using Row = endlessPatternDefine;
  // The type's name starts with a lower-case letter and the string repeats it exactly. With 37
  // entries this is the longest list in the file. The boss growth members repeat the ordinary ones
  // with a suffix, as in hpGrow and hpGrowBoss, so a new growth value may need a line in both
  // groups.
  static const RecordSchema<Row> schema{"endlessPatternDefine", {
    VESK_FIELD(id),
    VESK_FIELD(monsters),
    VESK_FIELD(monstersRe),
    VESK_FIELD(hpGrow),
    VESK_FIELD(damageGrow),
    VESK_FIELD(speedGrow),
    VESK_FIELD(cdGrow),
    VESK_FIELD(increaseTime),
    VESK_FIELD(interval),
    VESK_FIELD(maxNum),
    VESK_FIELD(boss),
    VESK_FIELD(bossBasics),
    VESK_FIELD(bossMin),
    VESK_FIELD(bossReduceTime),
    VESK_FIELD(hpGrowBoss),
    VESK_FIELD(damageGrowBoss),
    VESK_FIELD(speedGrowBoss),
    VESK_FIELD(cdGrowBoss),
    VESK_FIELD(bossGrowTime),
    VESK_FIELD(specialTime),
    VESK_FIELD(specialKind),
    VESK_FIELD(specialMonsters),
    VESK_FIELD(specialNumber),
    VESK_FIELD(specialKeeptime),
    VESK_FIELD(specialOne),
    VESK_FIELD(specialTwo),
    VESK_FIELD(specialThree),
    VESK_FIELD(specialGrowTime),
    VESK_FIELD(weatherContinued),
    VESK_FIELD(weatherExpect),
    VESK_FIELD(weatherDamage),
    VESK_FIELD(weatherSpeed),
    VESK_FIELD(monsterReduction),
    VESK_FIELD(sence),
    VESK_FIELD(rewardTime),
    VESK_FIELD(rewardLevel),
    VESK_FIELD(rewardInterval),
  }};
  return schema;
}

template <>
const RecordSchema<StoreDefine>& SchemaOf<StoreDefine>() {
  using Row = StoreDefine;
  // The eighth entry's text is "txet", letter for letter as the member is spelled. EquipmentDefine
  // and PropDefine have txt instead, so the two names are not interchangeable between tables.
  static const RecordSchema<Row> schema{"StoreDefine", {
    VESK_FIELD(id),
    VESK_FIELD(type),
    VESK_FIELD(item),
    VESK_FIELD(price),
    VESK_FIELD(originalPrice),
    VESK_FIELD(discount),
    VESK_FIELD(icon),
    VESK_FIELD(txet),
    VESK_FIELD(weights),
  }};
  return schema;
}

template <>
const RecordSchema<EndlessShopDefine>& SchemaOf<EndlessShopDefine>() {
  using Row = EndlessShopDefine;
  // All five names occur in StoreDefine as well, but that schema cannot serve this type, because
  // its descriptors are made from pointers to StoreDefine members.
  static const RecordSchema<Row> schema{"EndlessShopDefine", {
    VESK_FIELD(id),
    VESK_FIELD(type),
    VESK_FIELD(item),
    VESK_FIELD(price),
    VESK_FIELD(weights),
  }};
  return schema;
}

template <>
const RecordSchema<EquipmentDefine>& SchemaOf<EquipmentDefine>() {
  using Row = EquipmentDefine;
  static const RecordSchema<Row> schema{"EquipmentDefine", {
    VESK_FIELD(id),
    VESK_FIELD(type),
    VESK_FIELD(decompose),
    VESK_FIELD(weight),
    VESK_FIELD(txt),
    VESK_FIELD(icon),
    VESK_FIELD(quality),
    VESK_FIELD(maxNumber),
    VESK_FIELD(mast),
    VESK_FIELD(limit),
  }};
  return schema;
}

template <>
const RecordSchema<EquipmentLevelDefine>& SchemaOf<EquipmentLevelDefine>() {
  using Row = EquipmentLevelDefine;
  static const RecordSchema<Row> schema{"EquipmentLevelDefine", {
    VESK_FIELD(kind),
    VESK_FIELD(id),
    VESK_FIELD(consume),
    VESK_FIELD(hp),
    VESK_FIELD(atk),
  }};
  return schema;
}

template <>
const RecordSchema<EntryDefine>& SchemaOf<EntryDefine>() {
  using Row = EntryDefine;
  // The member is scene here but sence in LevelDefine and endlessPatternDefine. A source row has
  // to use the spelling of its own table.
  static const RecordSchema<Row> schema{"EntryDefine", {
    VESK_FIELD(type),
    VESK_FIELD(id),
    VESK_FIELD(level),
    VESK_FIELD(attribute),
    VESK_FIELD(weight),
    VESK_FIELD(scene),
  }};
  return schema;
}

template <>
const RecordSchema<TrainingDefine>& SchemaOf<TrainingDefine>() {
  using Row = TrainingDefine;
  static const RecordSchema<Row> schema{"TrainingDefine", {
    VESK_FIELD(id),
    VESK_FIELD(price),
  }};
  return schema;
}

template <>
const RecordSchema<KnapsackDefine>& SchemaOf<KnapsackDefine>() {
  using Row = KnapsackDefine;
  // Row is an alias local to each function, which lets one macro serve types with equal member
  // names, such as id here and in TrainingDefine.
  static const RecordSchema<Row> schema{"KnapsackDefine", {
    VESK_FIELD(id),
    VESK_FIELD(unlocking),
  }};
  return schema;
}

template <>
const RecordSchema<PropDefine>& SchemaOf<PropDefine>() {
  using Row = PropDefine;
  static const RecordSchema<Row> schema{"PropDefine", {
    VESK_FIELD(id),
    VESK_FIELD(txt),
    VESK_FIELD(icon),
    VESK_FIELD(quality),
    VESK_FIELD(special),
    VESK_FIELD(display),
    VESK_FIELD(use),
    VESK_FIELD(describe),
  }};
  return schema;
}

template <>
const RecordSchema<RoleDefine>& SchemaOf<RoleDefine>() {
  using Row = RoleDefine;
  static const RecordSchema<Row> schema{"RoleDefine", {
    VESK_FIELD(id),
    VESK_FIELD(defaultWeapon),
    VESK_FIELD(path),
    VESK_FIELD(name),
    VESK_FIELD(uiModel),
    VESK_FIELD(price),
    VESK_FIELD(passiveIcon),
    VESK_FIELD(passiveName),
    VESK_FIELD(passive),
  }};
  return schema;
}

template <>
const RecordSchema<RoleBaseDefine>& SchemaOf<RoleBaseDefine>() {
  using Row = RoleBaseDefine;
  static const RecordSchema<Row> schema{"RoleBaseDefine", {
    VESK_FIELD(id),
    VESK_FIELD(level),
    VESK_FIELD(upgradeExperience),
    VESK_FIELD(txt),
    VESK_FIELD(hp),
    VESK_FIELD(speed),
    VESK_FIELD(pickupRange),
    VESK_FIELD(damageBonus),
    VESK_FIELD(projectileSpeedBonus),
    VESK_FIELD(durationBonus),
    VESK_FIELD(cdBonus),
    VESK_FIELD(exincreased),
    VESK_FIELD(goldincrease),
  }};
  return schema;
}

template <>
const RecordSchema<RoleLevelDefine>& SchemaOf<RoleLevelDefine>() {
  using Row = RoleLevelDefine;
  // hp, atk, armor and move are each followed by a Grade member, while the fields from
  // liferecovery on have none. A further graded value would therefore take two lines.
  static const RecordSchema<Row> schema{"RoleLevelDefine", {
    VESK_FIELD(id),
    VESK_FIELD(levelID),
    VESK_FIELD(levelUp),
    VESK_FIELD(hp),
    VESK_FIELD(hpGrade),
    VESK_FIELD(atk),
    VESK_FIELD(atkGrade),
    VESK_FIELD(armor),
    VESK_FIELD(armorGrade),
    VESK_FIELD(move),
    VESK_FIELD(moveGrade),
    VESK_FIELD(liferecovery),
    VESK_FIELD(projectileNum),
    VESK_FIELD(attackRange),
    VESK_FIELD(duration),
    VESK_FIELD(pickingregion),
    VESK_FIELD(cd),
    VESK_FIELD(luck),
    VESK_FIELD(projectileSpeed),
    VESK_FIELD(goldincrease),
    VESK_FIELD(exincreased),
    VESK_FIELD(attributeValue),
  }};
  return schema;
}

template <>
const RecordSchema<TalentDefine>& SchemaOf<TalentDefine>() {
  using Row = TalentDefine;
  static const RecordSchema<Row> schema{"TalentDefine", {
    VESK_FIELD(id),
    VESK_FIELD(pos),
    VESK_FIELD(unlockConditions),
    VESK_FIELD(container),
    VESK_FIELD(icon),
    VESK_FIELD(txt),
  }};
  return schema;
}

template <>
const RecordSchema<TalentInfoDefine>& SchemaOf<TalentInfoDefine>() {
  using Row = TalentInfoDefine;
  // TalentDefine and TalentInfoDefine both have an id, but nothing in their descriptors links the
  // two; any such relation has to be kept elsewhere.
  static const RecordSchema<Row> schema{"TalentInfoDefine", {
    VESK_FIELD(id),
    VESK_FIELD(type),
    VESK_FIELD(level),
    VESK_FIELD(attributes),
    VESK_FIELD(consume),
  }};
  return schema;
}

template <>
const RecordSchema<BattleTaskDefine>& SchemaOf<BattleTaskDefine>() {
  using Row = BattleTaskDefine;
  // The last field is weights, as in the two shop schemas, whereas EquipmentDefine and
  // EntryDefine, among others, have weight. Copying a line between schemas can therefore fail to
  // compile.
  static const RecordSchema<Row> schema{"BattleTaskDefine", {
    VESK_FIELD(id),
    VESK_FIELD(taskType),
    VESK_FIELD(taskConditions),
    VESK_FIELD(taskReward),
    VESK_FIELD(weights),
  }};
  return schema;
}

// The macro is undefined right after this function, so a new schema has to go above the #undef to
// use VESK_FIELD.
template <>
const RecordSchema<BattleLvDefine>& SchemaOf<BattleLvDefine>() {
  using Row = BattleLvDefine;
  static const RecordSchema<Row> schema{"BattleLvDefine", {
    VESK_FIELD(id),
    VESK_FIELD(upgrade),
    VESK_FIELD(freeReward),
    VESK_FIELD(vipReward),
  }};
  return schema;
}

#undef VESK_FIELD

}  // namespace data::Table
