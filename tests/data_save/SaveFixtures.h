#pragma once

// Stored strings made outside the game, with the OpenSSL command line, so that the stored format
// is checked independently of our own encoder:
//
//   HEX=$(printf %s "$TEST_KEY" | xxd -p -c 64)
//   printf %s "$JSON" | openssl enc -aes-256-cbc -K $HEX -iv 00000000000000000000000000000000
//   -base64 -A

#include <string_view>

#include "game/data/save/UserData.h"

namespace save_test {

/// A key of the setting's form used only by tests.
inline constexpr std::string_view TEST_KEY = "0123456789abcdefghijklmnopqrstuv";
/// Another key of the same form.
inline constexpr std::string_view OTHER_KEY = "vutsrqponmlkjihgfedcba9876543210";

/// The JSON text of a played record, as the game writes it.
inline constexpr std::string_view FULL_JSON =
    R"({"agreement":true,"currentStageNo":7,"currentCharacter":2,"currentHorizontal":1,)"
    R"("currentTrailEffect":3,"currentCoin":1250,"currentKey":2,"currentCharacterRewardRatio":40,)"
    R"("adUnlockCharacterList":[4],"currentCharacterList":[0,2],"currentHorizontalBarList":[0,1],)"
    R"("currentTrailEffectList":[0,3],"bathRoomSettingList":[1,2,1,0,0,0,0,0,0],)"
    R"("bathRoomItemList":[{"datas":[1,2]},{"datas":[1]},{"datas":[1]},{"datas":[]},)"
    R"({"datas":[]},{"datas":[]},{"datas":[]},{"datas":[]},{"datas":[]}]})";

/// FULL_JSON encrypted under TEST_KEY by openssl.
inline constexpr std::string_view FULL_STORED =
    "GEEUHX4buOXRvrDDj/EKhuOHOsGgvve+nGPCgzrzjqfdV1Oa6/CD4DmIqlh+IdkxGKu3bRwKHP+KrsxynOEioJ+sjokyL"
    "9W9fo9B2WNC0EHNzoWSx8f0OujyCACpMCvtHuC9aFdeNODBH2/hUi5YlI0ZvKx2Y44PVqMT7OoPjChhlQdYzM6qDnRpw"
    "PDexFnCBb3tt+3z47wTTDiFe/5o5lXGUPf/fTGvTt50yIeBC+N2C41KEWULlwOudKiGwesSkeaXLsvKtEie56hO/9LdO"
    "IUWPrquaRmp9rD9/SjYhf1BgPLSkZsiGMOfznq4Sko8P/hpqZGs+dX6AclNOkzeQKXj/W247UlxVXbxVqJYzy5aKFSGr"
    "NDssoikyFak5O3UEEYnmdtAMGbVBft2aLC29wFZq7A7u9aHQ4zOOc0C6DUwdOo3qIYkxcir4/wTGqWjPi2Slgq+GTTSd"
    "x/cXNP05xpbxos0KsFxxjX8+fH/we4S2ALp/HK1FPnAd3W3Otwyf/tY8uNCh/nRICCNx3sapoefYx7FV+TBYU2x22P2h"
    "VuRMLY+646WALXD7wQ2rXZbCsLovfW3fUIt9ZtOU7XNUPtA/OAE52xyXXLwmoMZ5kBWeX4lz3vwjE0rlHLdSCHm";

/// The record FULL_JSON describes.
inline UserData FullRecord() {
    UserData d;
    d.agreement = true;
    d.currentStageNo = 7;
    d.currentCharacter = 2;
    d.currentHorizontal = 1;
    d.currentTrailEffect = 3;
    d.currentCoin = 1250;
    d.currentKey = 2;
    d.currentCharacterRewardRatio = 40;
    d.adUnlockCharacterList = {4};
    d.currentCharacterList = {0, 2};
    d.currentHorizontalBarList = {0, 1};
    d.currentTrailEffectList = {0, 3};
    d.bathRoomSettingList = {1, 2, 1, 0, 0, 0, 0, 0, 0};
    d.bathRoomItemList = {{{1, 2}}, {{1}}, {{1}}, {}, {}, {}, {}, {}, {}};
    return d;
}

/// {"currentCoin":30,"somethingNew":[1,2],"currentStageNo":3} under TEST_KEY by openssl: keys
/// missing, one unknown, out of order.
inline constexpr std::string_view PARTIAL_STORED =
    "5TczBXO5/oeBcBGTUAgmYW4Pmjo39L4Hnowcmu8EjQQrz6vzWDGmD5geZswEb56SqAPpgfvIkpOGZ9GqujdM1A==";

/// "hello" under TEST_KEY by openssl (one block).
inline constexpr std::string_view HELLO_STORED = "h3rqZGDa3JwIzrImJFTaaA==";

/// Sixteen "A" encrypted under TEST_KEY by openssl with -nopad: the last block decrypts to bytes
/// that are not PKCS#7 padding.
inline constexpr std::string_view BAD_PADDING_STORED = "f1/vfr2xqyEAQVuFw8FTFQ==";

}  // namespace save_test
