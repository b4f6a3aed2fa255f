-- A small test runner over the app's own script state: describe/it blocks,
-- before_each, and the asserts the cases use. Failures are collected in
-- CaseResults (name and message) for the test program to read.

CaseResults = { passed = 0, failures = {} }

local stack = {}
local befores = {}

local function fullName(name)
    local parts = {}
    for _, s in ipairs(stack) do parts[#parts + 1] = s end
    parts[#parts + 1] = name
    return table.concat(parts, " / ")
end

function describe(name, fn)
    stack[#stack + 1] = name
    local saved = #befores
    fn()
    for i = #befores, saved + 1, -1 do befores[i] = nil end
    stack[#stack] = nil
end

function before_each(fn) befores[#befores + 1] = fn end

function it(name, fn)
    local ok, err = xpcall(function()
        for _, b in ipairs(befores) do b() end
        fn()
    end, debug and debug.traceback or function(e) return e end)
    if ok then
        CaseResults.passed = CaseResults.passed + 1
    else
        CaseResults.failures[#CaseResults.failures + 1] = { name = fullName(name), message = tostring(err) }
    end
end

local function show(v)
    if type(v) == "string" then return string.format("%q", v) end
    return tostring(v)
end

local function same(a, b)
    if type(a) ~= type(b) then return false end
    if type(a) ~= "table" then return a == b end
    for k, v in pairs(a) do if not same(v, b[k]) then return false end end
    for k in pairs(b) do if a[k] == nil then return false end end
    return true
end

assert = setmetatable({
    equal = function(expected, actual, what)
        if expected ~= actual then
            error((what and (what .. ": ") or "") .. "expected " .. show(expected) .. ", got " .. show(actual), 2)
        end
    end,
    same = function(expected, actual, what)
        if not same(expected, actual) then error((what or "tables") .. " differ", 2) end
    end,
    truthy = function(v, what) if not v then error((what or "value") .. " is not true", 2) end end,
    falsy = function(v, what) if v then error((what or "value") .. " is not false", 2) end end,
    error = function(fn, what)
        if pcall(fn) then error((what or "call") .. " did not fail", 2) end
    end,
}, { __call = function(_, v, msg, ...) if not v then error(msg or "assertion failed", 2) end return v, msg, ... end })
