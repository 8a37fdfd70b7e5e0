'unterminated
'a''
'' #$ $ &&name 1.2.3e 1E5 .. (. .) <> <= >= := @
