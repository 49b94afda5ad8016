#pragma once
// The failure replies of the routes added beside the original API (the teacher's rooms, the
// archive, /api/timetable/…, /api/weeks/…, the session check, the health check), defined once: the
// shape of each status's reply and every text a client is told. The handler decides the status by
// calling the one it means. Where two routes word the same failure differently, both wordings are
// here under names of their own rather than one of them: clients match the texts as they are.
// Every reply is {"Error":"…"} with its status, labelled as JSON (api::sendFailure).

#include <cstdint>
#include <string>
#include <string_view>

#include "http/message.hpp"

namespace api::replies {

// ---- 503: the database did not answer ------------------------------------------------------------
// The database's own reason goes to the console and log/error.log, never to the client.
void unavailable(http::Response& response, const http::Request& request, const std::string& reason,
                 std::string_view text);

// Saved weeks and the generation from records.
inline constexpr std::string_view NoAnswer = "база данных не ответила; попробуйте позже";
// A lesson's edit that the database did not take.
inline constexpr std::string_view EditNotSaved = "база данных не ответила; правка не сохранена";
// The teacher's rooms and the archive.
inline constexpr std::string_view Unreachable = "база данных недоступна, повторите запрос позже";
// The teacher's rooms, when their list was being written and when it was read back.
inline constexpr std::string_view RoomsNotSaved = "список аудиторий не сохранён: база данных недоступна";
inline constexpr std::string_view RoomsSavedNotRead = "список аудиторий сохранён, но не прочитан: база данных недоступна";

// 503 with Retry-After when every builder or generation place is taken (api::workbookPass,
// api::generationPass).
inline constexpr std::string_view TooManyWeeks = "сейчас составляется слишком много расписаний; попробуйте позже";
inline constexpr std::string_view TooManyWeekWorkbooks =
    "сейчас собирается слишком много книг; попробуйте через несколько секунд";
// /api/schedule/xlsx answers in English, as the original API does.
inline constexpr std::string_view TooManyWorkbooks = "too many workbooks are being built; try again later";

// ---- 405: a method the route does not answer -------------------------------------------------------
// How a route words it: "метод <M>" and `lead` when it names the method, then the methods it takes
// (`listed`, or else the Allow list itself).
struct MethodWording {
    std::string_view lead;
    bool namesMethod = true;
    std::string_view listed{};
};
// Saved weeks: "метод PUT здесь не поддерживается: только GET, POST".
inline constexpr MethodWording NotHere{" здесь не поддерживается: только "};
// The archive: "метод POST не поддерживается: только PUT, DELETE".
inline constexpr MethodWording NotSupported{" не поддерживается: только "};
// The teacher's rooms, whose list leaves HEAD out and ends in "или".
inline constexpr MethodWording NotSupportedOfRooms{" не поддерживается: только ", true, "GET, PUT или POST"};
// The generation from records.
inline constexpr MethodWording PostNeeded{"недопустимый метод: нужен ", false};
// The session check.
inline constexpr MethodWording PostOnly{"метод не поддерживается: только ", false};
// The health check, read by monitors rather than clerks.
inline constexpr MethodWording OnlyGetAndHead{"only ", false, "GET and HEAD"};

// 405 with `Allow: allow`.
void wrongMethod(http::Response& response, const http::Request& request, std::string_view allow,
                 const MethodWording& wording);
// The text alone (for a test, or a reply made elsewhere).
std::string wrongMethodText(std::string_view method, std::string_view allow, const MethodWording& wording);

// ---- 404: no such record or address -------------------------------------------------------------------
void notFound(http::Response& response, std::string_view text);

// The saved weeks name what is missing by its genitive: "нет недели с ID 7", "нет группы с ID 7".
std::string noneWithId(std::string_view what, std::uint64_t id);
std::string noWeek(std::uint64_t id);  // "нет недели с ID 7"
// The teacher's rooms and the archive number it.
std::string noTeacher(std::uint64_t id);         // "преподаватель № 7 не найден"
std::string noRoomNumbered(std::uint64_t id);    // "аудитория № 7 не найдена"
std::string noRecordNumbered(std::uint64_t id);  // "запись № 7 не найдена"
// A load row's removal: "ID: нет строки нагрузки с ID 7".
std::string noRowWithId(std::string_view row, std::uint64_t id);
// What a path named that is none of its kind, as the path shows it.
std::string noLesson(std::string_view path);          // "нет такого занятия: 7/x"
std::string noLessonOfWeek(std::uint64_t week, std::uint64_t lesson);  // "в неделе 1 нет занятия с ID 7"
std::string noWorkbookView(std::string_view word);    // "нет такого вида книги: «pdf»; есть group, teacher и room"
std::string noArchiveKind(std::string_view word);     // "нет такого вида записей: «pdf»"
inline constexpr std::string_view NoPublishedWeek = "ни одна неделя не опубликована";
// The address lists of the route sets, answered to a path none of their routes declares.
inline constexpr std::string_view NoSuchWeeksPath =
    "нет такого адреса: /api/weeks/, /api/weeks/<ID>, /api/weeks/<ID>/copy, "
    "/api/weeks/<ID>/group/<ID>, …/teacher/<ID>, …/room/<ID>, /api/weeks/<ID>/lessons/…, "
    "/api/weeks/<ID>/history, /api/weeks/<ID>/publish, /api/weeks/<ID>/xlsx/group, "
    "…/xlsx/teacher, …/xlsx/room, /api/weeks/current";
inline constexpr std::string_view NoSuchArchivePath =
    "нет такого адреса: /api/archive/, /api/archive/<вид>/, /api/archive/<вид>/<ID>";
inline constexpr std::string_view NoSuchCollegePath =
    "нет такого адреса: /api/college/, /api/college/semesters/, /api/college/semesters/<ID группы>";
inline constexpr std::string_view NoSuchConstraintsPath = "нет такого адреса: /api/constraints/, /api/constraints/<ID>";
inline constexpr std::string_view NoSuchDivisionsPath = "нет такого адреса: /api/divisions/, /api/divisions/<ID>";

// ---- 409: the request conflicts with what is stored ----------------------------------------------------
void conflict(http::Response& response, std::string_view text);

// An edit or a publish made from a version of the week that is no longer the current one.
std::string staleVersion(std::uint64_t current, std::uint64_t seen);  // "неделю уже изменили: её версия 3, а не 2; откройте её заново"

// A publish that met another one twice over (the pool already ran it once more).
inline constexpr std::string_view PublishedAtOnce = "неделю публикуют одновременно с другой: повторите публикацию";

}  // namespace api::replies
