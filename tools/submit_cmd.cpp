// submit_cmd.cpp - zeptool submit: sends a recording to a world hall of
// fame (zephall) and prints the rank its replay earned, or the server's
// reason for refusing it.
#include "tools/tool.h"

#include <cstdio>
#include <cstring>
#include <string>

#ifdef ZEP_SUBMIT
#include <httplib.h>
#endif

namespace {

const char submit_help[] = "usage: zeptool submit URL RECORDING --name NAME\n"
                           "Sends RECORDING (a file ZEP_RECORD wrote) to the world hall of fame at URL\n"
                           "(http://host:port), under NAME, claiming the best score the recording says\n"
                           "its games ended with.  The hall replays it and ranks each finished game at\n"
                           "the score the replay reached; this prints each game's rank, or the hall's\n"
                           "reason for refusing the recording (status 1).\n";

#ifdef ZEP_SUBMIT
// Every byte but the unreserved ones as %XX, so a name may hold any bytes.
std::string url_encoded(const std::string &s)
{
    // For example, "A b!" becomes "A%20b%21".
    std::string out;
    for (unsigned char c : s) {
        if (isalnum(c) || strchr("-._~", c)) {
            out += (char)c;
        } else {
            char hex[4];
            snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

// The value of "key": in a flat JSON object of the server's, as text.
std::string json_field(const std::string &json, const std::string &key, size_t from = 0)
{
    // Finds the first "key": at or after from; no space may follow the colon. Adding key.size() +
    // 3 steps past the two quotes and the colon, so in {"ok":true} the text read starts at the t.
    size_t at = json.find("\"" + key + "\":", from);
    if (at == std::string::npos)
        return "";
    at += key.size() + 3;
    // A string value is read up to the next unescaped quote, and a backslash keeps the character
    // after it as it stands, so \" yields a quote.
    if (json[at] == '"') {
        std::string v;
        for (size_t i = at + 1; i < json.size() && json[i] != '"'; i++)
            v += json[i] == '\\' && i + 1 < json.size() ? json[++i] : json[i];
        return v;
    }
    // Anything else runs to the next comma or closing bracket, or to the end of the text if
    // neither follows; {"ok":true} thus yields "true".
    return json.substr(at, json.find_first_of(",}]", at) - at);
}
#endif

} // namespace

int tool_submit(int argc, char **argv)
{
    if (argc == 2 && !strcmp(argv[1], "--help")) {
        fputs(submit_help, stdout);
        return 0;
    }
    // The arguments must come in this order: URL, recording, "--name", name.
    if (argc != 5 || strcmp(argv[3], "--name") != 0) {
        fputs(submit_help, stderr);
        return 2;
    }
#ifndef ZEP_SUBMIT
    fprintf(stderr, "zeptool submit: this zeptool was built without HTTP (libcpp-httplib-dev)\n");
    return 1;
#else
    std::string url = argv[1], path = "/api/runs";
    if (url.rfind("http://", 0) != 0) {
        fprintf(stderr, "zeptool submit: the URL must begin with http://, not '%s'\n", argv[1]);
        return 2;
    }
    size_t slash = url.find('/', 7);
    if (slash != std::string::npos) {
        std::string prefix = url.substr(slash);
        while (!prefix.empty() && prefix.back() == '/')
            prefix.pop_back();
        path = prefix + path;
        url = url.substr(0, slash);
    }
    FILE *f = fopen(argv[2], "rb");
    if (!f) {
        fprintf(stderr, "zeptool submit: cannot read %s: %s\n", argv[2], strerror(errno));
        return 1;
    }
    std::string body;
    char buf[65536];
    for (size_t n; (n = fread(buf, 1, sizeof buf, f)) > 0;)
        body.append(buf, n);
    fclose(f);
    // The claim: the best game the recording says it ended.
    long long claim = -1;
    // Each newline followed by "# game MODE score N" is checked and the highest N is kept; at++
    // restarts the search just past the current match. With no such line, claim stays -1 and no
    // claim is sent.
    for (size_t at = 0; (at = body.find("\n# game ", at)) != std::string::npos; at++) {
        char mode[16];
        long long score;
        if (sscanf(body.c_str() + at + 1, "# game %15s score %lld", mode, &score) == 2 && score > claim)
            claim = score;
    }
    // The name goes percent-encoded into the query, so any bytes in it survive.
    path += "?name=" + url_encoded(argv[4]);
    if (claim >= 0)
        path += "&claim=" + std::to_string(claim);

    httplib::Client cli(url);
    cli.set_connection_timeout(10, 0);
    // The long read timeout leaves the server time to replay the recording before it answers.
    cli.set_read_timeout(120, 0);
    httplib::Result res = cli.Post(path, body, "text/plain");
    // An empty result means no HTTP answer came at all; error() says why.
    if (!res) {
        fprintf(stderr, "zeptool submit: no answer from %s (%s)\n", url.c_str(),
                httplib::to_string(res.error()).c_str());
        return 1;
    }
    const std::string &json = res->body;
    // Both a 200 status and "ok":true are needed. For a refusal the server's "error" text is
    // printed, or the raw body when there is none.
    if (res->status != 200 || json_field(json, "ok") != "true") {
        std::string why = json_field(json, "error");
        printf("refused (HTTP %d): %s\n", res->status, why.empty() ? json.c_str() : why.c_str());
        return 1;
    }
    printf("verified: run %s, build %s\n", json_field(json, "run").c_str(), json_field(json, "build").c_str());
    // Each game result is an object starting {"mode", and its fields are looked up from that
    // object's start; a rank of "0" means the score is already in the hall.
    for (size_t at = json.find("{\"mode\""); at != std::string::npos; at = json.find("{\"mode\"", at + 1)) {
        std::string rank = json_field(json, "rank", at);
        printf("%s: score %s, wave %s, %s\n", json_field(json, "mode", at).c_str(),
               json_field(json, "score", at).c_str(), json_field(json, "wave", at).c_str(),
               rank == "0" ? "in the hall already" : ("rank " + rank).c_str());
    }
    return 0;
#endif
}
