// The record's JSON text and stored string: exact format, tolerant reading, refused damage.

#include <gtest/gtest.h>

#include "game/data/save/AES256Cipher.h"
#include "game/data/save/UserData.h"
#include "game/data/save/UserDataCodec.h"
#include "tests/data_save/SaveFixtures.h"

namespace {

using namespace save_test;

// The text is compared as a whole because it is what gets encrypted: another key order or a single
// added space would give another stored string.
TEST(UserDataFormat, JsonTextIsCompactWithKeysInFieldOrder) {
    EXPECT_EQ(FULL_JSON, UserDataToJson(FullRecord()));
    EXPECT_EQ(
        R"({"agreement":false,"currentStageNo":0,"currentCharacter":0,"currentHorizontal":0,)"
        R"("currentTrailEffect":0,"currentCoin":0,"currentKey":0,"currentCharacterRewardRatio":0,)"
        R"("adUnlockCharacterList":[],"currentCharacterList":[],"currentHorizontalBarList":[],)"
        R"("currentTrailEffectList":[],"bathRoomSettingList":[],"bathRoomItemList":[]})",
        UserDataToJson(UserData{}));
}

TEST(UserDataFormat, StoredStringIsTheOpensslStringOfTheJson) {
    // Encryption with a fixed key and a fixed IV gives one result for one text, so our output can
    // be compared with openssl's directly and not just decoded again.
    EXPECT_EQ(FULL_STORED, UserDataCodec::Encode(FullRecord(), TEST_KEY).value_or("<failed>"));
    UserData decoded;
    std::string error;
    ASSERT_TRUE(UserDataCodec::Decode(FULL_STORED, TEST_KEY, decoded, error)) << error;
    EXPECT_EQ(FullRecord(), decoded);
}

// Nothing random and no time goes into the string. The store's tests rely on this when they
// compare stored strings to see whether a record was changed.
TEST(UserDataFormat, SameRecordAlwaysGivesTheSameString) {
    UserData record = FullRecord();
    const auto first = UserDataCodec::Encode(record, TEST_KEY);
    EXPECT_EQ(first, UserDataCodec::Encode(record, TEST_KEY));
    record.currentCoin += 1;
    EXPECT_NE(first, UserDataCodec::Encode(record, TEST_KEY));
}

TEST(UserDataFormat, ExtremeValuesRoundTrip) {
    UserData record = FullRecord();
    record.currentCoin = 2147483647;
    // Written as a subtraction because 2147483648 does not fit an int, so the smallest int has no
    // literal of its own.
    record.currentStageNo = -2147483647 - 1;
    // The codec does not repair: a negative stage and an unknown character pass through it.
    // Bringing such values back is the work of UserDataStore::LoadAndRepair.
    record.currentCharacterList = {0, 0, 5, -1};  // repeats and odd numbers are kept as they are
    UserData decoded;
    std::string error;
    ASSERT_TRUE(
        UserDataCodec::Decode(*UserDataCodec::Encode(record, TEST_KEY), TEST_KEY, decoded, error))
        << error;
    EXPECT_EQ(record, decoded);
}

TEST(UserDataReading, MissingNullAndUnknownKeysKeepDefaults) {
    UserData partial;
    std::string error;
    ASSERT_TRUE(UserDataCodec::Decode(PARTIAL_STORED, TEST_KEY, partial, error)) << error;
    // The comparison is with a default UserData and not with a first launch record: reading leaves
    // the lists empty, and filling them belongs to the repair.
    UserData expected;
    expected.currentCoin = 30;
    expected.currentStageNo = 3;
    EXPECT_EQ(expected, partial);

    UserData nulls;
    ASSERT_TRUE(
        UserDataFromJson(R"({"currentCharacterList":null,"agreement":null,"bathRoomItemList":)"
                         R"([{"datas":null},null,{"other":1},{"datas":[7]}]})",
                         nulls, error))
        << error;
    EXPECT_TRUE(nulls.currentCharacterList.empty());
    EXPECT_FALSE(nulls.agreement);
    // An entry that is null, has null datas or has just unknown keys becomes an empty entry and is
    // not skipped. The position in the list is the bathroom kind, so the {7} has to stay at index
    // 3.
    const std::vector<ItemDatas> items = {{}, {}, {}, {{7}}};
    EXPECT_EQ(items, nulls.bathRoomItemList);
}

TEST(UserDataReading, RefusesTextThatIsNotAPlayableRecord) {
    // Three sorts of fault: text that is not JSON, a value of the wrong type, and a number out of
    // range. 2147483648 is one above the largest int and 4 keys are one above the most a record
    // holds. The 1e400 is reported at column 16 because {"currentCoin": takes up the first 15. A
    // negative stage is absent on purpose: it is repaired, not refused.
    const struct {
        const char* json;
        const char* reason;  // part of the error, naming the field where there is one
    } cases[] = {
        {"", "not JSON"},
        {"hello", "not JSON"},
        {R"({"currentCoin":10)", "not JSON"},
        {R"({"currentCoin":1e400})", "not JSON text: line 1, column 16: a number beyond"},
        {"[1,2,3]", "not a record"},
        {"42", "not a record"},
        {R"({"currentCoin":"lots"})", "currentCoin"},
        {R"({"currentCoin":1.5})", "currentCoin"},
        {R"({"currentCoin":2147483648})", "currentCoin"},
        {R"({"agreement":1})", "agreement"},
        {R"({"currentCharacterList":[0,"2"]})", "currentCharacterList[1]"},
        {R"({"currentTrailEffectList":{"0":1}})", "currentTrailEffectList"},
        {R"({"bathRoomItemList":[{"datas":[1]},{"datas":[true]}]})",
         "bathRoomItemList[1].datas[0]"},
        {R"({"bathRoomItemList":[3]})", "bathRoomItemList[0]"},
        {R"({"bathRoomItemList":{"datas":[]}})", "bathRoomItemList"},
        {R"({"currentCoin":-5})", "currentCoin"},
        {R"({"currentKey":-1})", "currentKey"},
        {R"({"currentKey":4})", "currentKey"},
        {R"({"currentCharacterRewardRatio":-1})", "currentCharacterRewardRatio"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        UserData data;
        std::string error;
        EXPECT_FALSE(UserDataFromJson(c.json, data, error));
        // Only part of the message is compared, so its wording may change as long as the field,
        // and the index inside a list, are still named.
        EXPECT_NE(std::string::npos, error.find(c.reason)) << error;
    }
}

TEST(UserDataReading, BytesAfterTheRecordAreRefused) {
    using namespace std::string_view_literals;
    // The sv suffix applies to the joined literals and keeps their full length. As a plain const
    // char* the first two texts would end at the zero byte, look like a correct record and test
    // nothing.
    for (const std::string_view text : {R"({"currentCoin":7})"
                                        "\0garbage"sv,
                                        R"({"currentCoin":7})"
                                        "\0"sv,
                                        R"({"currentCoin":7} x)"sv}) {
        // PrintToString escapes the zero byte, so a failure shows the whole text.
        SCOPED_TRACE(testing::PrintToString(std::string(text)));
        UserData data;
        std::string error;
        EXPECT_FALSE(UserDataFromJson(text, data, error));
        EXPECT_NE(std::string::npos, error.find("not JSON")) << error;
    }
    // White space after the record is still JSON.
    UserData data;
    std::string error;
    EXPECT_TRUE(UserDataFromJson("{\"currentCoin\":7}\n ", data, error)) << error;
    EXPECT_EQ(7, data.currentCoin);
}

TEST(UserDataReading, StoredStringsThatCannotBeReadSayWhy) {
    // Kept in a variable of its own because the table below holds string_views, which must not
    // outlive the text they point to.
    const std::string notARecord = *AES256Cipher::AES_encrypt("[1,2,3]", TEST_KEY);
    // The rows follow the order of decoding. The cut string no longer consists of whole groups of
    // four characters; the 20 characters of the next row decode to 15 bytes, one short of a block.
    // Under another key the last block decrypts to noise, which for this fixed pair is no valid
    // padding, so the reason is the same as for damaged bytes.
    const struct {
        const char* name;
        std::string_view stored;
        std::string_view key;
        const char* reason;
    } cases[] = {
        {"bad Base64", "GEEUHX4b!!!!", TEST_KEY, "Base64"},
        {"Base64 cut short", FULL_STORED.substr(0, FULL_STORED.size() - 2), TEST_KEY, "Base64"},
        {"not whole blocks", "QUJDREVGR0hJSktMTU5P", TEST_KEY, "blocks"},
        {"bad padding", BAD_PADDING_STORED, TEST_KEY, "padding"},
        {"another key", FULL_STORED, OTHER_KEY, "padding"},
        {"plain text, not a record", HELLO_STORED, TEST_KEY, "not JSON"},
        {"JSON, not a record", notARecord, TEST_KEY, "not a record"},
        {"unusable key", FULL_STORED, "short", "key"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UserData data;
        std::string error;
        EXPECT_FALSE(UserDataCodec::Decode(c.stored, c.key, data, error));
        EXPECT_NE(std::string::npos, error.find(c.reason)) << error;
        // The key must not show up in an error, as errors end up in logs. This includes the
        // unusable key "short", which the message may describe but not quote.
        EXPECT_EQ(std::string::npos, error.find(std::string(c.key))) << "key in the message";
    }
}

}  // namespace
