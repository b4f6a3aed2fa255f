-- The texts of the account and "More" screens (user centre, my
-- recordings, ranking, cache, util, videos, FAQ/feedback): by localisation
-- key, and broken into lines where a label needs it. Their controls, rows
-- and ways between screens are Game/Common.lua's.

local Kit = {}

-- The localised text of a key, with {1}, {2}, ... replaced by the arguments.
function Kit.Text(key, ...)
    local text = UINodeManager.Get(key) or key
    local args = { ... }
    return (text:gsub("{(%d+)}", function(n)
        local v = args[tonumber(n)]
        return v ~= nil and tostring(v) or ""
    end))
end

-- Breaks a text into lines of at most `width` characters (labels do not
-- wrap by themselves): at spaces, or anywhere in a text without spaces.
function Kit.Wrap(text, width)
    local lines, line = {}, ""
    local function push() if line ~= "" then lines[#lines + 1] = line end line = "" end
    if text:find(" ") then
        for word in text:gmatch("%S+") do
            local joined = line == "" and word or (line .. " " .. word)
            if line ~= "" and utf8.len(joined) > width then
                push()
                line = word
            else
                line = joined
            end
        end
    else
        for _, c in utf8.codes(text) do
            if utf8.len(line) >= width then push() end
            line = line .. utf8.char(c)
        end
    end
    push()
    return table.concat(lines, "\n")
end

return Kit
