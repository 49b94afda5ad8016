// The page table: which path each page serves and the files it is made of, the page first.

#include "web/page.hpp"
#include "web/pages.hpp"

namespace web {

// Each handler hands servePage the exact paths it accepts and its template files; servePage
// compares the path, parses the files in the listed order and executes the first. indexPage
// forwards its request unchanged to loginPage, so both give the same answer for the same path.
void indexPage(http::Response& res, const http::Request& req) { loginPage(res, req); }

// "/" has to stay in this list because indexPage relies on it: without it the root path would get
// the not-found answer.
void loginPage(http::Response& res, const http::Request& req) {
    servePage(res, req, {"/", "/auth/"}, {"login.html", "head.html"});
}

void planPage(http::Response& res, const http::Request& req) {
    // plan.html must stay first, since only the first file is executed; the other two are parsed
    // into the same set for it to draw on.
    servePage(res, req, {"/plan/"}, {"plan.html", "nav.html", "head.html"});
}

void specialtyPage(http::Response& res, const http::Request& req) {
    servePage(res, req, {"/specialty/"}, {"specialty.html", "nav.html", "head.html"});
}

void bellPage(http::Response& res, const http::Request& req) {
    servePage(res, req, {"/bellschedule/"}, {"bellschedule.html", "nav.html", "head.html"});
}

void schedulePage(http::Response& res, const http::Request& req) {
    servePage(res, req, {"/schedule/"}, {"schedule.html", "nav.html", "head.html"});
}

// Nothing from nav.html or head.html is in the set here, so api.html can use only templates it
// defines itself.
void apiPage(http::Response& res, const http::Request& req) { servePage(res, req, {"/api/"}, {"api.html"}); }

void subjectPage(http::Response& res, const http::Request& req) {
    servePage(res, req, {"/subject/"}, {"subject.html", "nav.html", "head.html"});
}

void groupPage(http::Response& res, const http::Request& req) {
    servePage(res, req, {"/group/"}, {"group.html", "nav.html", "head.html"});
}

void groupCardPage(http::Response& res, const http::Request& req) {
    servePage(res, req, {"/groupcard/"}, {"groupcard.html", "nav.html", "head.html"});
}

void teacherCardPage(http::Response& res, const http::Request& req) {
    // The file name has an "s" that the path lacks; a name that matches no file in html/ aborts
    // the request instead of answering not-found.
    servePage(res, req, {"/teachercard/"}, {"teacherscard.html", "nav.html", "head.html"});
}

void teacherPage(http::Response& res, const http::Request& req) {
    servePage(res, req, {"/teacher/"}, {"teacher.html", "nav.html", "head.html"});
}

void classroomPage(http::Response& res, const http::Request& req) {
    servePage(res, req, {"/classroom/"}, {"classroom.html", "nav.html", "head.html"});
}

void cyclePage(http::Response& res, const http::Request& req) {
    servePage(res, req, {"/cycle/"}, {"cycle.html", "nav.html", "head.html"});
}

void rulesPage(http::Response& res, const http::Request& req) {
    // The whole path is compared, so "/rules" and "/rules/x" both get the not-found answer.
    servePage(res, req, {"/rules/"}, {"rules.html", "nav.html", "head.html"});
}

}  // namespace web
