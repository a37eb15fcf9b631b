// A menu whose items show every kind of function, for the tests of what items show of
// themselves (their title, function, pictures and summary) in the core and in the window:
// softkeys [0..7] with a smart key titled "Memo"; Menu Root [8] with one main item per
// function [9..15] (the event's item with attributes and a DRM icon), a custom item titled
// only in German [16] and a folder [17] of one item [18]: nine entries, one grid page.
#pragma once

namespace trellune::test {

inline const char* const kItemViewsMenu = R"({
  "softkeys": {"name": "Container", "items": [
    {"name": "PhoneBook"}, {"name": "Message"}, {"name": "RecentCall"}, {"name": "Mutilmedia"},
    {"name": "AlarmClock"}, {"name": "MMRingStyle"},
    {"name": "VoiceRecord", "data": [{"type": "SoftkeyTitles",
                                      "titles": [{"language": 1, "text": "Memo"}]}]}]},
  "menuRoot": {"name": "MenuRoot", "items": [
    {"name": "~1", "itemType": 3, "data": [
      {"type": "MenuTitles", "titles": [{"language": 1, "text": "Weather"},
                                        {"language": 7, "text": "Wetter"}]},
      {"type": "IconFile", "iconKind": 3, "path": "/a/mobile/picture/weather.gif"},
      {"type": "IconFile", "iconKind": 2, "path": "/a/mobile/picture/w16.gif"},
      {"type": "UrlLink", "text": "http://weather.example"}]},
    {"name": "~2", "itemType": 6, "data": [
      {"type": "MidletAttribute", "text": "Snake, /s.png, a.Snake"},
      {"type": "MidletName", "text": "Snake"}]},
    {"name": "MF-Music", "itemType": 9, "data": [{"type": "ShortcutData", "text": "MF-Music"}]},
    {"name": "Settings", "itemType": 4, "data": [{"type": "CallSendCode1", "value": 7},
                                                 {"type": "CallSendCode3", "value": 1}]},
    {"name": "Tools", "itemType": 5, "data": [{"type": "CallSendCode2", "value": 3}]},
    {"name": "Camera", "itemType": 8, "attributes": 37,
     "data": [{"type": "SendEvent", "value": 258},
              {"type": "IconDrmStatic", "byte": 18, "number": 77}]},
    {"name": "Notes", "itemType": 7, "data": [
      {"type": "ShowText", "titles": [{"language": 7, "text": "Hallo"},
                                      {"language": 1, "text": "Hello"}]}]},
    {"name": "~3", "data": [{"type": "MenuTitles", "titles": [{"language": 7, "text": "Nur"}]}]},
    {"name": "Games", "itemType": 1, "items": [{"name": "Radio"}]}]}})";

}  // namespace trellune::test
